// The writing side of the history file: one record per cross-posted
// article (format_history_record).
#include "history_file.h"
#include "newsstore/newsstore.h"

#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/filesys.h"
#include "platform/output.h"
#include "platform/truncate.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

PFILE* hist = nullptr;

std::string history_path() {
    return std::string(my_stuff.news_dir) + "history";
}

namespace {

std::vector<std::string> split_group_names(const char* ng) {
    std::vector<std::string> names;
    const char* p = ng;
    while (*p) {
        p += std::strspn(p, " \t,\n\r");
        size_t n = std::strcspn(p, " \t,\n\r");
        if (n) names.emplace_back(p, n);
        p += n;
    }
    return names;
}

[[noreturn]] void history_write_failed() {
    fatal_exit(1, "history: cannot write to file %s: %s\n",
               host_path(history_path().c_str()).c_str(), plat_strerror(errno));
}

// Where the history file's whole records end: behind its last line feed
// (0 when it has none); -1 when it cannot be read.
long whole_records_end(const std::string& path, long size) {
    PFILE* f = pf_open(path.c_str(), "rb");
    if (!f) return -1;
    char block[512];
    long end = size, keep = 0;
    while (end > 0) {
        long from =
            end > static_cast<long>(sizeof block) ? end - static_cast<long>(sizeof block) : 0;
        size_t n = static_cast<size_t>(end - from);
        if (pf_seek(f, from, PF_SEEK_SET) != 0 || pf_read(block, n, f) != n) {
            keep = -1;
            break;
        }
        const void* nl = memrchr(block, '\n', n);
        if (nl) {
            keep = from + (static_cast<const char*>(nl) - block) + 1;
            break;
        }
        end = from;
    }
    pf_close(f);
    return keep;
}

// A program stopped while it wrote a record leaves the record cut off at
// the end of the file; it is taken off (the batch it came from is stored
// again, record and all), so that the next record begins a line of its
// own instead of running into it.
void cut_torn_record(const std::string& path) {
    long size = plat_file_size(path.c_str());
    if (size <= 0) return;
    long keep = whole_records_end(path, size);
    if (keep < 0 || keep == size) return;
    if (plat_truncate(path.c_str(), keep) != 0)
        fatal_exit(1, "history: cannot cut the record cut off at the end of %s: %s\n",
                   host_path(path.c_str()).c_str(), plat_strerror(errno));
    err_printf("history: cut %ld bytes of a record cut off at the end of %s\n", size - keep,
               host_path(path.c_str()).c_str());
}

} // namespace

// Opens the history file for appending, creating it when it is missing,
// after taking off a record that a stopped run left cut off.
PFILE* open_hist_file() {
    std::string path = history_path();
    cut_torn_record(path);
    hist = pf_open(path.c_str(), "ab");
    if (!hist)
        fatal_exit(1, "history: cannot open file %s for append: %s\n",
                   host_path(path.c_str()).c_str(), plat_strerror(errno));
    return hist;
}

// Appends the record of an article whose newsgroup list ng names two or
// more groups: each group with its current hi_num, so the caller stores the
// article in all its groups first. A name the active list does not know is
// recorded as "junk" when the article went to junk, that is when it names
// no known group at all (in the builds with the fall-back; the others leave
// it out, since no copy exists under it; a record without any place is not
// written). Beside a known group an unknown name is left out: the article
// is not in junk, and junk's newest article is another one.
void add_hist_record(const char* msg_id, const char* ng) {
    int32_t stamp = plat_time();
    std::vector<std::string> names = split_group_names(ng);
    if (names.size() < 2 || !*msg_id || !hist) return;
    std::vector<ACTIVE*> found; // none for an unknown name
    bool in_junk = true;        // no name is a group of the active list
    for (const std::string& name : names) {
        found.push_back(find_group(name.c_str()));
        if (found.back()) in_junk = false;
    }
    if (in_junk)
        for (ACTIVE*& a : found) a = junk_group();
    std::vector<HISTORY_PLACE> places;
    for (ACTIVE* a : found)
        if (a) places.push_back({a->group, a->hi_num});
    if (places.empty()) return; // no copy under any of the names: nothing to find later
    std::string record = format_history_record(msg_id, stamp, places);
    if (pf_write(record.data(), record.size(), hist) != record.size()) history_write_failed();
}

PFILE* hist_file() {
    return hist;
}

void sync_hist_file() {
    if (hist && pf_sync(hist) != 0) history_write_failed();
}

namespace {

// The check of the file's bytes before end: a CRC-32 of the last
// CHECKED of them (of all when there are fewer); false when the file
// cannot be read that far.
constexpr long CHECKED = 64;

bool check_before(const std::string& path, long end, uint32_t* check) {
    long from = end > CHECKED ? end - CHECKED : 0;
    unsigned char bytes[CHECKED];
    size_t n = static_cast<size_t>(end - from);
    *check = 0;
    PFILE* f = pf_open(path.c_str(), "rb");
    if (!f) return end == 0; // no file yet: nothing before its end
    bool ok = pf_seek(f, from, PF_SEEK_SET) == 0 && pf_read(bytes, n, f) == n;
    pf_close(f);
    if (ok) *check = static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(n)));
    return ok;
}

} // namespace

bool hist_file_end(long* end, uint32_t* check) {
    std::string path = history_path();
    if (hist && pf_flush(hist) != 0) history_write_failed();
    long size = plat_file_size(path.c_str());
    *end = size < 0 ? 0 : size;
    return check_before(path, *end, check);
}

bool cut_hist_file(long end, uint32_t check) {
    std::string path = history_path();
    long size = plat_file_size(path.c_str());
    if (size == end) return true;
    uint32_t now = 0;
    if (end < 0 || size < end || !check_before(path, end, &now) || now != check) return false;
    return plat_truncate(path.c_str(), end) == 0;
}

void close_hist_file() {
    if (!hist) return;
    int rc = pf_close(hist);
    hist = nullptr;
    if (rc != 0) history_write_failed();
}
