// The read list: the user's read marks (read_flags.cpp keeps them in
// memory), kept on disk in the user's rc file ("<mailbox>.nrc" in the news
// directory) as group names followed by the numbers read.
//
// File format, one entry per group with articles, in active-file order:
//   the name and a blank, then each read number with "%d " (the article
//   number modulo 65536 as a signed 16-bit value, so from 32768 on it is
//   negative), "\\ \n" after every tenth number (the numbers go on at the
//   start of the next line), and a line end.
#include "newsstore/newsstore.h"

#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int READ_LINE_MAX = 255; // at most 254 characters a line
constexpr int NUMBERS_PER_LINE = 10;
constexpr const char LINE_BREAK[] = "\\ \n";

bool marks_loaded = false; // the program keeps read marks (load_read_list)

std::string read_list_path() {
    return std::string(my_stuff.news_dir) + my_stuff.user + ".nrc";
}

bool is_word_separator(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

// The next word of a line from *p on, as [start, end); false when none is left.
bool next_word(const char** p, const char** start, const char** end) {
    while (**p && is_word_separator(**p)) (*p)++;
    if (!**p) return false;
    *start = *p;
    while (**p && !is_word_separator(**p)) (*p)++;
    *end = *p;
    return true;
}

// Takes one line of the file; a line that ends in a break word carries on
// with the group of the line before (*group). The marks of a group that is
// no longer in the active file go nowhere.
void take_line(const char* line, bool* continuation, ACTIVE** group) {
    const char *p = line, *start, *end;
    if (!*continuation) {
        if (!next_word(&p, &start, &end)) return;
        *group = find_stored_group(std::string(start, end).c_str());
    }
    *continuation = false;
    while (next_word(&p, &start, &end)) {
        if (*start == '\\') {
            *continuation = true;
            return;
        }
        if (!*group) continue;
        std::string number(start, end);
        mark_article_read(*group, static_cast<int32_t>(std::strtol(number.c_str(), nullptr, 10)));
    }
}

// Writes one group's entry; false when a write failed.
bool write_entry(PFILE* f, const ACTIVE* a) {
    int32_t count = read_range_count(a);
    bool ok = pf_printf(f, "%s ", a->group) >= 0;
    int written = 0;
    for (int32_t position = 0; a->read_list && position < count && position < a->read_room;
         position++) {
        if (!a->read_list[position]) continue;
        ok = pf_printf(f, "%d ", static_cast<int16_t>(a->lo_num + 1 + position)) >= 0 && ok;
        if (++written % NUMBERS_PER_LINE == 0) ok = pf_puts(LINE_BREAK, f) == 0 && ok;
    }
    return pf_puts("\n", f) == 0 && ok;
}

// Gives up writing the new file: it goes, the old one stays; the reason
// goes to *error.
bool give_up_writing(PFILE* f, const std::string& fresh, const char* what, int err,
                     std::string* error) {
    if (f) pf_close(f);
    plat_remove(fresh.c_str());
    char text[600];
    std::snprintf(text, sizeof text, "can't %s user's rc file %s: %s\n", what,
                  host_path(read_list_path().c_str()).c_str(), plat_strerror(err));
    *error = text;
    return false;
}

// Writes the user's rc file from the flag arrays and frees the arrays;
// false (and the message in *error) when the file could not be replaced.
//
// Write order: 1. the new file is written beside the old one ("<name>.new")
// and synced; 2. it is renamed over the old one (and the directory synced),
// and from then on the new marks count. A failure before 2 leaves the old
// file as it was.
bool write_read_list(std::string* error) {
    std::string path = read_list_path();
    std::string fresh = path + ".new";
    marks_loaded = false; // the flags go with the writing
    PFILE* f = pf_open(fresh.c_str(), "wt");
    int write_error = 0;
    for (ACTIVE* a = local_head; a; a = a->next) {
        if (f && !write_error && read_range_count(a) > 0 && !write_entry(f, a))
            write_error = errno ? errno : EIO;
        free_read_flags(a);
    }
    if (!f) {
        *error = std::string("can't open user's rc file for output (") + host_path(fresh.c_str()) +
                 ": " + plat_strerror(errno) + ")\n";
        return false;
    }
    if (write_error) return give_up_writing(f, fresh, "write", write_error, error);
    if (pf_sync(f) != 0) return give_up_writing(f, fresh, "write", errno, error);
    if (pf_close(f) != 0) return give_up_writing(nullptr, fresh, "write", errno, error);
    if (plat_rename(fresh.c_str(), path.c_str()) != 0)
        return give_up_writing(nullptr, fresh, "replace", errno, error);
    plat_sync_dir_of(path.c_str());
    return true;
}

} // namespace

// After the group's numbers were read again: the flags follow the
// articles that left the front of the range, and every article of the
// range has one.
void move_read_marks(ACTIVE* a, int32_t old_lo) {
    if (!marks_loaded) return;
    if (read_range_count(a) < 1) return free_read_flags(a);
    if (a->lo_num != old_lo) shift_read_flags(a, static_cast<int64_t>(a->lo_num) - old_lo);
    make_read_room(a);
}

// Makes every group's flag array (room for twice the articles it has, all
// unread) and sets the flags of the articles the user's rc file lists.
void load_read_list() {
    marks_loaded = true;
    for (ACTIVE* a = local_head; a; a = a->next) make_read_flags(a);
    PFILE* f = pf_open(read_list_path().c_str(), "rt");
    if (!f) return; // no file yet: everything is unread
    char line[READ_LINE_MAX];
    bool continuation = false;
    ACTIVE* group = nullptr;
    while (pf_gets(line, sizeof line, f)) take_line(line, &continuation, &group);
    pf_close(f);
}

// Writes the user's rc file from the flag arrays and frees the arrays.
void save_read_list() {
    std::string error;
    if (!write_read_list(&error)) fatal_exit(1, "%s", error.c_str());
}

// The same for a program that is stopping already: a failure is reported
// on standard error, and the program goes on with its own stop.
bool try_save_read_list() {
    std::string error;
    if (write_read_list(&error)) return true;
    err_printf("%s", error.c_str());
    return false;
}
