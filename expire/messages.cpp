// The banner, the usage line and the messages that end a run.
#include "expire.h"

#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/output.h"

#include <cerrno>
#include <string>

namespace expire {

namespace {

// The group being rewritten, which the messages name; none between groups.
const ACTIVE* group_in_hand = nullptr;

std::string group_note() {
    return group_in_hand ? std::string(" (group ") + group_in_hand->group + ")" : "";
}

// The version, the byte 0xE0 (a Greek alpha on the PC) and the notice.
constexpr const char VERSION_TEXT[] = "Wrenfeld 1.90\xE0 removes old articles and history records";

} // namespace

void print_banner() {
    err_printf("NEWSBASE EXPIRE\n%s\n\n", plat_pc_text(VERSION_TEXT).c_str());
}

void print_usage() {
    err_printf("usage:  expire <days>\n");
}

void set_group_in_hand(const ACTIVE* group) {
    group_in_hand = group;
}

void expire_error(const char* message, const char* path) {
    int err = errno;
    fatal_exit(1, "\nexpire: %s, %s: %s%s\n", message, host_path(path).c_str(), plat_strerror(err),
               group_note().c_str());
}

void sequence_error(int32_t found, int32_t expected) {
    std::string where;
    if (group_in_hand) {
        std::string index = group_index_path(group_in_hand);
        where = std::string(" (") + group_in_hand->group + ", " + host_path(index.c_str()) +
                "; grpheal " + group_in_hand->group + " mends it)";
    }
    fatal_exit(1, "\nwrenrd: article %ld found when %ld expected%s\n", static_cast<long>(found),
               static_cast<long>(expected), where.c_str());
}

// Bytes as kilobytes of 1000, rounded to the nearest.
int32_t kilobytes(int32_t bytes) {
    return (bytes + 500) / 1000;
}

} // namespace expire
