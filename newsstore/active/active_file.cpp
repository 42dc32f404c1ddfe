// The active file: loading it into the group list, finding groups, and
// rewriting a group's numbers in place.
#include "group_table.h"
#include "newsstore/newsstore.h"

#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/file.h"
#include "platform/output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

ACTIVE* local_head = nullptr;
POST_GROUPS* pg = nullptr;

namespace {

PFILE* active_file = nullptr;

// A line with its line end is at most 79 bytes; a longer one is still read
// whole (up to this much) and its fields are cut to their sizes.
constexpr int ACTIVE_READ_MAX = 512;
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

std::string active_path() {
    return host_path((std::string(my_stuff.news_dir) + "active").c_str());
}

ACTIVE* make_group(const char* line, int line_no, int32_t position, int16_t index) {
    FIELD fields[4];
    if (split_active_line(line, fields) < 4)
        fatal_exit(1,
                   "active file corrupt at line %d (%s: a line holds a group's name, base name "
                   "and two 8-digit numbers)\n",
                   line_no, active_path().c_str());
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
    if (!active_file)
        fatal_exit(1, "cannot open %s: %s\n", host_path(path).c_str(), plat_strerror(errno));

    ACTIVE *first = nullptr, *prev = nullptr;
    local_head = nullptr;
    int32_t position = 0;
    int line_no = 0;
    int16_t index = 0;
    char line[ACTIVE_READ_MAX];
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
    if (!junk)
        fatal_exit(
            1, "active file must have newsgroup junk (%s; wrenfeld-site add-group junk adds it)\n",
            active_path().c_str());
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
// it to the system. Only the 17 bytes of the two numbers change; a line
// whose numbers are not two 8-digit fields, or numbers that no longer fit
// 8 digits, are refused rather than written over the rest of the line.
bool write_active_entry(ACTIVE* a) {
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "%08ld %08ld", static_cast<long>(a->lo_num),
                  static_cast<long>(a->hi_num));
    return active_numbers_fit(a, a->lo_num, a->hi_num) && active_file &&
           pf_seek(active_file, a->num_pos + a->num_col, PF_SEEK_SET) == 0 &&
           pf_write(numbers, NUMBERS_WIDTH, active_file) == NUMBERS_WIDTH &&
           pf_flush(active_file) == 0;
}

bool sync_active_file() {
    return active_file && pf_sync(active_file) == 0;
}

// The whole active file as it is now (read through a handle of its own,
// whatever became of the one that writes).
bool read_active_text(std::string* text) {
    char path[512];
    std::snprintf(path, sizeof path, "%sactive", my_stuff.news_dir);
    PFILE* f = pf_open(path, "rb");
    if (!f) return false;
    text->clear();
    char block[16384];
    for (size_t n; (n = pf_read(block, sizeof block, f)) > 0;) text->append(block, n);
    bool read = !pf_error(f);
    pf_close(f);
    return read;
}

// Takes the group's numbers from its line in text; false when the line
// at its place is no longer the group's.
bool take_numbers(ACTIVE* a, const std::string& text) {
    size_t at = static_cast<size_t>(a->num_pos);
    size_t name = std::strlen(a->group);
    if (at + static_cast<size_t>(a->num_col) + NUMBERS_WIDTH > text.size() ||
        text.compare(at, name, a->group) != 0 || text[at + name] != ' ')
        return false;
    const char* numbers = text.c_str() + at + a->num_col;
    char* end = nullptr;
    int32_t lo = static_cast<int32_t>(std::strtol(numbers, &end, 10));
    int32_t hi = static_cast<int32_t>(std::strtol(end, nullptr, 10));
    int32_t old_lo = a->lo_num;
    a->lo_num = lo;
    a->hi_num = hi;
    move_read_marks(a, old_lo);
    return true;
}

} // namespace

bool active_numbers_fit(const ACTIVE* a, int32_t lo, int32_t hi) {
    char numbers[32];
    int n = std::snprintf(numbers, sizeof numbers, "%08ld %08ld", static_cast<long>(lo),
                          static_cast<long>(hi));
    return n == NUMBERS_WIDTH && a->num_width == NUMBERS_WIDTH;
}

void active_update_failed(const ACTIVE* a) {
    int err = errno ? errno : EFBIG;
    if (a->num_width != NUMBERS_WIDTH)
        fatal_exit(
            1, "active file update failed for %s (%s: its numbers are not two 8-digit fields)\n",
            a->group, active_path().c_str());
    fatal_exit(1, "active file update failed for %s (%s: %s)\n", a->group, active_path().c_str(),
               plat_strerror(err));
}

void update_active_entry(ACTIVE* a) {
    errno = 0;
    if (!write_active_entry(a) || !sync_active_file()) active_update_failed(a);
}

bool try_update_active_entry(ACTIVE* a) {
    return write_active_entry(a) && sync_active_file();
}

// Every entry is written before the file is synced once.
void update_active_entries(ACTIVE* const* groups, size_t n) {
    errno = 0;
    for (size_t i = 0; i < n; i++)
        if (!write_active_entry(groups[i])) active_update_failed(groups[i]);
    if (n && !sync_active_file()) active_update_failed(groups[0]);
}

void refresh_active_numbers() {
    std::string text;
    if (!local_head) return;
    if (!read_active_text(&text)) fatal_exit(1, "cannot read the active file again\n");
    for (ACTIVE* a = local_head; a; a = a->next)
        if (!take_numbers(a, text))
            fatal_exit(1,
                       "the active file's line of %s moved while the program ran; run it again\n",
                       a->group);
}

void refresh_group_numbers(ACTIVE* a) {
    std::string text;
    if (!read_active_text(&text) || !take_numbers(a, text))
        fatal_exit(1, "the active file's line of %s moved while the program ran; run it again\n",
                   a->group);
}
