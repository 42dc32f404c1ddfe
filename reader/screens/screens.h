// The screens of wrenrd: start-up and shut-down, the group and thread
// lists with the loading of a group's threads, the help pages, the
// searches, and saving a thread.
#pragma once

#include "newsstore/newsstore.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace wrenrd {

// ------------------------------------------------------------ the records

struct ART_ENTRY {
    int32_t art_num;
    int32_t offset; // of the article in the group's text file
    ART_ENTRY* next;
    ART_ENTRY* last;
};

// A thread's subject: at most 58 characters, in UTF-8, which a buffer of
// SUBJECT_SIZE bytes holds.
inline constexpr int SUBJECT_CHARS = 58;
inline constexpr size_t SUBJECT_SIZE = SUBJECT_CHARS * 4 + 1;

struct THREAD {
    int32_t count;
    int32_t index;
    ART_ENTRY* articles;
    THREAD* next;
    THREAD* last;
    char* subject; // normalised and decoded; the list owns it
};

// The help screens.
enum : int16_t { HELP_GROUPS = 0, HELP_THREADS = 1, HELP_ARTICLE = 2 };

// "Wrenfeld 1.90", an alpha, a blank and the notice.
extern const char product_banner[];

// ------------------------------------------------------ start-up, the lists

// Start-up and shut-down. start_reader loads settings, active file, read
// list and history (it stops the program when settings are missing) and
// returns the first group; keep_marks_on_fatal_stop makes a fatal stop
// from then on write the read marks before its message (and
// forget_marks_on_fatal_stop undoes it); end_reader clears the screen,
// frees the history, writes the read marks and closes the active file.
ACTIVE* start_reader();
void keep_marks_on_fatal_stop();
void forget_marks_on_fatal_stop();
void reader_main_loop(ACTIVE* head);
void end_reader();

ACTIVE* select_group(ACTIVE* head, ACTIVE* current);
void show_groups(ACTIVE** top, ACTIVE* cursor, int16_t full);
void mark_all_read(ACTIVE* group);

THREAD* load_threads(ACTIVE* group);
THREAD* load_threads_in_step(ACTIVE* group, std::string* fault);
void clean_subject(char* subject); // a buffer of SUBJECT_SIZE bytes
void free_threads(THREAD* first);
// Gives a thread of a list that load_threads built a new subject (a
// follow-up's); a list built otherwise keeps as much of it as the old
// subject has room for.
void rename_thread(THREAD* thread, const char* subject);
int32_t thread_unread(ACTIVE* group, THREAD* thread);

void read_group(ACTIVE* group);
// The threads of a group opened for reading (opened: who it was then),
// loaded while other programs may write it; opened tells who it is when
// they were loaded. None for a group without articles.
THREAD* load_group_threads(ACTIVE* group, GROUP_IDENTITY* opened);
// The thread list until ESC; true when it ended because the group was
// rewritten meanwhile (it is to be loaded again).
bool select_thread(ACTIVE* group, THREAD* first);

// The group whose threads are shown, and who it was when they were loaded
// (see open_group_for_reading): before an article is taken from its text
// by the offsets of its threads, the reader asks whether they still hold.
void note_open_group(ACTIVE* group, const GROUP_IDENTITY& opened);
void forget_open_group();
bool open_group_changed();
void show_threads(ACTIVE* group, THREAD** top, THREAD* cursor, int16_t full);
// Returns the viewer's last code (reader/viewer/viewer.h), or
// VIEW_CHANGED.
int16_t read_thread(ACTIVE* group, THREAD* thread, ART_ENTRY* start, int32_t position);

int show_help(int16_t screen);
int show_user_values();

extern int16_t extract_mode; // the thread list's "w"
void save_thread(ACTIVE* group, THREAD* thread);

// --------------------------------------------------------------- searches

// Asks on the message line for the text to find ("/"); false when nothing
// was typed. The text asked last is kept for "n".
bool ask_search_text();
// Whether a search text was asked already; forget_search_text, at the
// start of a run, makes it not so.
bool has_search_text();
void forget_search_text();
// Whether the UTF-8 text holds the search text, letter case ignored.
bool holds_search_text(const char* text, size_t n);
// The first thread after the given one whose subject or first article's
// author holds the search text; none when no thread does.
THREAD* find_thread(ACTIVE* group, THREAD* after);

} // namespace wrenrd
