// The active file: loading it into the group list, finding groups, and
// rewriting a group's numbers in place.
#include "group_table.h"
#include "newsstore/newsstore.h"

#include "platform/fatal.h"
#include "platform/file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

ACTIVE* local_head = nullptr;
POST_GROUPS* pg = nullptr;

namespace {

PFILE* active_file = nullptr;

// A line with its line end is at most 79 bytes; a longer one is still read
// whole (up to this much) and its fields are cut to their sizes.
constexpr int ACTIVE_LINE_MAX = 512;
constexpr int NUMBERS_WIDTH = 17; // "%08ld %08ld"

struct FIELD {
    const char* start;
    size_t length;
};

// Splits a line at blanks (runs count as one); the line end stays with the
// last field. Returns how many of the four fields were found.
int split_active_line(const char* line, FIELD fields[4]) {
    int n = 0;
    const char* p = line;
    while (n < 4) {
        while (*p == ' ') p++;
        if (!*p) break;
        const char* start = p;
        while (*p && *p != ' ') p++;
        fields[n++] = FIELD{start, static_cast<size_t>(p - start)};
    }
    return n;
}

size_t digit_run(const char* p) {
    size_t n = 0;
    if (p[n] == '-' || p[n] == '+') n++;
    while (p[n] >= '0' && p[n] <= '9') n++;
    return n;
}

void copy_field(char* dst, size_t size, const FIELD& f) {
    size_t n = f.length < size ? f.length : size - 1;
    std::memcpy(dst, f.start, n);
    dst[n] = 0;
}

ACTIVE* make_group(const char* line, int line_no, int32_t position, int16_t index) {
    FIELD fields[4];
    if (split_active_line(line, fields) < 4)
        fatal_exit(1, "active file corrupt at line %d\n", line_no);
    ACTIVE* a = static_cast<ACTIVE*>(xmalloc(sizeof(ACTIVE)));
    std::memset(a, 0, sizeof *a);
    copy_field(a->group, sizeof a->group, fields[0]);
    copy_field(a->gp_file, sizeof a->gp_file, fields[1]);
    a->lo_num = static_cast<int32_t>(std::strtol(fields[2].start, nullptr, 10));
    a->hi_num = static_cast<int32_t>(std::strtol(fields[3].start, nullptr, 10));
    a->num_pos = position;
    a->index = index;
    a->num_col = static_cast<int16_t>(fields[2].start - line);
    a->num_width =
        static_cast<int16_t>(fields[3].start + digit_run(fields[3].start) - fields[2].start);
    return a;
}

} // namespace

// Opens the active file for reading and writing (it stays open until
// close_active_file), builds the group list and the table that finds its
// groups by name, and loads the post-groups list. Returns the first group,
// none for a file without group lines.
ACTIVE* load_active_file() {
    char path[512];
    std::snprintf(path, sizeof path, "%sactive", my_stuff.news_dir);
    active_file = pf_open(path, "r+b");
    if (!active_file) fatal_exit(1, "cannot open %s\n", path);

    ACTIVE *first = nullptr, *prev = nullptr;
    local_head = nullptr;
    int32_t position = 0;
    int line_no = 0;
    int16_t index = 0;
    char line[ACTIVE_LINE_MAX];
    long taken;
    while ((taken = pf_getline_cut(line, sizeof line, active_file)) > 0 && line[0] != 0x1A) {
        line_no++;
        ACTIVE* a = make_group(line, line_no, position, index++);
        a->last = prev;
        (prev ? prev->next : first) = a;
        prev = a;
        local_head = first; // what is loaded stays reachable, also after a stop
        position += static_cast<int32_t>(taken);
    }
    local_head = first;
    build_group_table(first);
    pg = post_group_file();
    return first;
}

// Frees the group list (not the read lists) and its table, closes the
// active file and frees the post-groups list.
void close_active_file() {
    clear_group_table();
    for (ACTIVE* a = local_head; a;) {
        ACTIVE* next = a->next;
        xfree(a);
        a = next;
    }
    local_head = nullptr;
    close_active();
    free_ng();
}

void close_active() {
    if (active_file) pf_close(active_file);
    active_file = nullptr;
}

ACTIVE* junk_group() {
    if (!store_profile().junk_fallback) return nullptr;
    ACTIVE* junk = find_group("junk");
    if (!junk) fatal_exit(1, "active file must have newsgroup junk\n");
    return junk;
}

ACTIVE* find_news_group(const char* group) {
    ACTIVE* a = find_group(group);
    return a ? a : junk_group();
}

ACTIVE* find_stored_group(const char* name) {
    ACTIVE* a = find_group(name);
    if (!a) junk_group(); // stops when there is no "junk" to fall back to
    return a;
}

namespace {

// Writes the group's numbers into its line of the active file and flushes
// it. Only the 17 bytes of the two numbers change; a line whose numbers are
// not two 8-digit fields, or numbers that no longer fit 8 digits, are
// refused rather than written over the rest of the line.
bool write_active_entry(ACTIVE* a) {
    char numbers[32];
    int n = std::snprintf(numbers, sizeof numbers, "%08ld %08ld", static_cast<long>(a->lo_num),
                          static_cast<long>(a->hi_num));
    bool fits = n == NUMBERS_WIDTH && a->num_width == NUMBERS_WIDTH;
    return fits && active_file && pf_seek(active_file, a->num_pos + a->num_col, PF_SEEK_SET) == 0 &&
           pf_write(numbers, NUMBERS_WIDTH, active_file) == NUMBERS_WIDTH &&
           pf_flush(active_file) == 0;
}

} // namespace

void update_active_entry(ACTIVE* a) {
    if (!write_active_entry(a)) fatal_exit(1, "active file update failed for %s\n", a->group);
}

bool try_update_active_entry(ACTIVE* a) {
    return write_active_entry(a);
}
