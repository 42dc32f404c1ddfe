// The line of one group in the active file: its one writer (the loader in
// active_file.cpp is its reader).
#include "newsstore/newsstore.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t GROUP_NAME_MAX = sizeof(ACTIVE::group) - 1;
constexpr size_t BASE_NAME_MAX = sizeof(ACTIVE::gp_file) - 1;
constexpr long NUMBER_MAX = 99999999L;

bool is_field(const char* text, size_t max) {
    size_t n = std::strlen(text);
    return n > 0 && n <= max && !std::strpbrk(text, " \t\r\n");
}

} // namespace

int format_active_line(char* out, const char* group, const char* gp_file, int32_t lo_num,
                       int32_t hi_num) {
    if (!is_field(group, GROUP_NAME_MAX) || !is_field(gp_file, BASE_NAME_MAX) || lo_num < 0 ||
        hi_num < 0 || lo_num > NUMBER_MAX || hi_num > NUMBER_MAX)
        return -1;
    int n = std::snprintf(out, ACTIVE_LINE_MAX + 1, "%s %s %08ld %08ld\n", group, gp_file,
                          static_cast<long>(lo_num), static_cast<long>(hi_num));
    return n > ACTIVE_LINE_MAX ? -1 : n;
}
