/*
 * Parses the fault list into one process-wide FAULTS record, which holds both the limits and the
 * running counts they are compared with. A write passes through twice: fault_write_allowance cuts
 * it down beforehand, and fault_note_written counts afterwards what went out and kills the process
 * if that is due. Other steps are noted once they are done. The counts are plain numbers without a
 * lock, so callers must keep concurrent calls apart.
 */
#include "faults.h"

#include "environment.h"
#include "power_cut.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Marks a limit that is not set; 0 is a real limit, as in full@0, which refuses the first byte.
constexpr long long NONE = -1;

struct FAULTS {
    long long full = NONE;
    long long fill = NONE;
    std::string short_match;
    long long short_at = NONE;
    long long kill_at = NONE;
    long long step_at = NONE;
    std::string power_dir;
    std::string rename_match;
    std::string sync_match;
    std::string kill_rename_match;
    long long kill_rename_at = NONE;
    std::string open_match;
    long long nomem_at = NONE;
    long long freemem = NONE;
    long long freedisk = NONE;
    std::string trace_path;
    // running counts
    long long written = 0;
    long long steps = 0;
    long long short_written = 0;
    long long allocated = 0;
    long long renamed = 0;
};

// Takes the last "@", so that the text in front may contain one itself. Without digits behind it
// strtoll gives 0; without an "@" the limit stays unset.
long long number_after_at(const std::string& item) {
    size_t at = item.rfind('@');
    if (at == std::string::npos) return NONE;
    return std::strtoll(item.c_str() + at + 1, nullptr, 10);
}

// Ends at the last end character: short=a@b@10 gives "a@b", with 10 left for number_after_at.
// Without one, the text runs to the end of the item.
std::string text_between(const std::string& item, size_t from, char end) {
    size_t stop = item.rfind(end);
    if (stop == std::string::npos || stop < from) stop = item.size();
    return item.substr(from, stop - from);
}

// Items that match no prefix are ignored, and a repeated fault overwrites the earlier one.
void parse_item(FAULTS& f, const std::string& item) {
    if (item.rfind("full@", 0) == 0)
        f.full = number_after_at(item);
    else if (item.rfind("fill@", 0) == 0)
        f.fill = number_after_at(item);
    else if (item.rfind("kill@", 0) == 0)
        f.kill_at = number_after_at(item);
    else if (item.rfind("step@", 0) == 0)
        f.step_at = number_after_at(item);
    else if (item.rfind("power=", 0) == 0)
        f.power_dir = item.substr(6);
    else if (item.rfind("sync=", 0) == 0)
        f.sync_match = item.substr(5);
    else if (item.rfind("nomem@", 0) == 0)
        f.nomem_at = number_after_at(item);
    else if (item.rfind("freemem@", 0) == 0)
        f.freemem = number_after_at(item);
    else if (item.rfind("freedisk@", 0) == 0)
        f.freedisk = number_after_at(item);
    else if (item.rfind("short=", 0) == 0) {
        f.short_match = text_between(item, 6, '@');
        f.short_at = number_after_at(item);
    } else if (item.rfind("killrename=", 0) == 0) {
        f.kill_rename_match = text_between(item, 11, '@');
        f.kill_rename_at = number_after_at(item);
    } else if (item.rfind("rename=", 0) == 0)
        f.rename_match = item.substr(7);
    else if (item.rfind("open=", 0) == 0)
        f.open_match = item.substr(5);
    else if (item.rfind("trace=", 0) == 0)
        f.trace_path = item.substr(6);
}

FAULTS parse_faults(const char* text) {
    FAULTS f;
    std::string all = text ? text : "";
    size_t start = 0;
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        if (comma > start) parse_item(f, all.substr(start, comma - start));
        start = comma + 1;
    }
    return f;
}

FAULTS current;
bool loaded = false;

// The faults in force: $WRENFELD_FAULTS as it was at the first question
// (or at the last fault_reload), so that the services that ask on every
// write and allocation pay one test when no fault is set.
FAULTS& faults() {
    if (!loaded) fault_reload();
    return current;
}

bool matches(const std::string& match, const char* path) {
    return !match.empty() && std::strstr(path, match.c_str()) != nullptr;
}

// The part of n that still fits below the limit: at 100 with 90 done, 30 bytes are cut to 10; from
// 100 done on, the answer is 0.
size_t limit_by(long long at, long long done, size_t n) {
    if (at == NONE) return n;
    long long room = at - done;
    if (room <= 0) return 0;
    return static_cast<size_t>(room) < n ? static_cast<size_t>(room) : n;
}

// One line per step, appended with a single system call, so that a
// process killed right after it leaves the whole line behind.
void trace_step(const std::string& trace_path, long long before, const std::string& what,
                const char* path) {
    int fd = ::open(trace_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    std::string line = std::to_string(before) + " " + what + " " + path + "\n";
    ssize_t rc = ::write(fd, line.data(), line.size());
    (void)rc;
    ::close(fd);
}

// A kill fault that is due: in the power-cut mode the files go back to
// what the disk holds first.
[[noreturn]] void die(const FAULTS& f) {
    if (!f.power_dir.empty()) plat_power_cut(f.power_dir.c_str());
    kill(getpid(), SIGKILL);
    _exit(137); // not reached
}

void count_step(FAULTS& f, const std::string& what, const char* path) {
    // The trace line gets f.written as it stands, so fault_note_written must call this before it
    // adds its bytes.
    f.steps++;
    if (!f.trace_path.empty()) trace_step(f.trace_path, f.written, what, path);
}

} // namespace

void fault_reload() {
    current = parse_faults(plat_getenv("WRENFELD_FAULTS"));
    loaded = true;
}

size_t fault_write_allowance(const char* host_path, size_t n, size_t in_place) {
    FAULTS& f = faults();
    size_t allowed = limit_by(f.full, f.written, n);
    // Bytes over existing content pass even on a full disk: with fill@100, 90 written, n 30 and
    // in_place 20, the room is 10 but 20 are allowed.
    if (f.fill != NONE)
        allowed = std::min(allowed, std::max(in_place, limit_by(f.fill, f.written, n)));
    if (matches(f.short_match, host_path)) {
        // Comes last, so that only bytes the other limits let through count towards the short
        // limit.
        size_t s = limit_by(f.short_at, f.short_written, allowed);
        f.short_written += static_cast<long long>(s);
        allowed = s;
    }
    if (allowed < n) errno = ENOSPC;
    return allowed;
}

bool fault_counts_in_place() {
    return faults().fill != NONE;
}

void fault_note_written(const char* host_path, size_t n) {
    FAULTS& f = faults();
    // A write that put out nothing is no step, so it neither appears in the trace nor moves the
    // step count.
    if (n) count_step(f, std::to_string(n), host_path);
    f.written += static_cast<long long>(n);
    // The write that crosses the limit is counted whole by now: kill@100 with 90 written and 30
    // more dies at 120.
    if (f.kill_at != NONE && f.written >= f.kill_at) die(f);
    if (n && f.step_at != NONE && f.steps >= f.step_at) die(f);
}

void fault_note_step(const char* step, const char* host_path) {
    FAULTS& f = faults();
    count_step(f, step, host_path);
    if (f.step_at != NONE && f.steps >= f.step_at) die(f);
}

bool fault_rename_fails(const char* host_target) {
    return matches(faults().rename_match, host_target);
}

bool fault_sync_fails(const char* host_path) {
    return matches(faults().sync_match, host_path);
}

const char* fault_power_dir() {
    const FAULTS& f = faults();
    return f.power_dir.empty() ? nullptr : f.power_dir.c_str();
}

void fault_note_renamed(const char* host_target) {
    FAULTS& f = faults();
    if (!matches(f.kill_rename_match, host_target)) return;
    // Equality picks out the K-th match; without a number kill_rename_at is -1, which the count
    // never equals.
    if (++f.renamed == f.kill_rename_at) die(f);
}

bool fault_open_fails(const char* host_path) {
    return matches(faults().open_match, host_path);
}

bool fault_take_allocation(size_t n) {
    FAULTS& f = faults();
    // A refused request is not counted, so a smaller one may still succeed: with nomem@100 and 80
    // allocated, 30 is refused and 20 passes.
    if (f.nomem_at != NONE && f.allocated + static_cast<long long>(n) > f.nomem_at) return false;
    f.allocated += static_cast<long long>(n);
    return true;
}

long long fault_free_memory() {
    FAULTS& f = faults();
    if (f.freemem == NONE) return NONE;
    long long left = f.freemem - f.allocated;
    // Held at 0, because a negative answer would read as no fault set.
    return left < 0 ? 0 : left;
}

long long fault_free_disk() {
    return faults().freedisk;
}
