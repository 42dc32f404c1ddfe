// The names rnews gives its files: one writer and one reader of them, so
// that karto removes what a stopped rnews left and nothing else.
#include "newsstore/newsstore.h"

#include "platform/dos_path.h"
#include "platform/filesys.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

constexpr char WORK_SUFFIX[] = ".in";
constexpr size_t TIME_DIGITS = 10;

bool all_digits(const std::string& s, size_t from, size_t to) {
    // An empty range is no number, so a work name with nothing between its second dot and ".in"
    // fails.
    if (from >= to) return false;
    for (size_t i = from; i < to; i++)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

} // namespace

// Time 800000000 and pid 42 give "r0800000000.00042"; attempt 2 makes that "r0800000000.00042.2",
// while attempt 0 adds nothing.
std::string rnews_batch_name(int32_t time, int pid, int attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "r%010ld.%05d", static_cast<long>(time), pid);
    return attempt ? name + ("." + std::to_string(attempt)) : name;
}

std::string rnews_work_name(int32_t time, int pid) {
    return "." + rnews_batch_name(time, pid, 0) + WORK_SUFFIX;
}

// ".r" + 10 digits + "." + digits + ".in", and nothing else.
bool is_rnews_work_name(const std::string& name) {
    constexpr size_t SUFFIX = sizeof WORK_SUFFIX - 1;
    // The dot behind the time is at index 12. The shortest name that passes has 12 + 2 + 3 = 17
    // characters, and the size test comes first so that name[DOT] exists.
    constexpr size_t DOT = 2 + TIME_DIGITS;
    if (name.size() < DOT + 2 + SUFFIX || name.compare(0, 2, ".r") != 0 || name[DOT] != '.')
        return false;
    size_t end = name.size() - SUFFIX;
    // The pid may have more than five digits, but a further dot fails the digit test.
    return name.compare(end, SUFFIX, WORK_SUFFIX) == 0 && all_digits(name, 2, DOT) &&
           all_digits(name, DOT + 1, end);
}

std::vector<std::string> remove_abandoned_rnews_files(const char* incoming_dir) {
    std::vector<std::string> removed;
    // Names are appended directly, so incoming_dir must end with its separator.
    std::string dir = incoming_dir;
    for (const std::string& name : plat_find_dot_files((dir + ".*").c_str())) {
        std::string path = dir + name;
        // A work file younger than BATCH_WAIT stays, since its rnews may still be writing it.
        if (!is_rnews_work_name(name) || !waited_too_long(path.c_str())) continue;
        if (plat_remove(path.c_str()) == 0) removed.push_back(host_path(path.c_str()));
    }
    return removed;
}
