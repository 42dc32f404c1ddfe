// The newsreader wrenrd: its records and the operations its modules offer
// one another. Module "screens" (start-up, group and thread lists, index
// loading, help, thread saving), module "viewer" (the article viewer,
// article saving, mail), module "posting", and module "mime" (text as the
// screen shows it, reader/mime/mime.h).
#pragma once

#include "newsstore/newsstore.h"
#include "platform/file.h"

#include <cstdint>
#include <cstring>
#include <string>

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

// One row of the viewer: a piece of a line of the article as the screen
// shows it (decoded, tabs expanded), at most 79 columns, no line end.
struct TEXT_LINE {
    char* text; // UTF-8
    TEXT_LINE* next;
    TEXT_LINE* last;
    bool starts_line; // the first row of its line (else the line goes on from the row before)
};

// The From value as the header band shows it: at most 49 characters.
inline constexpr int FROM_CHARS = 49;

struct ARTICLE {
    char from[FROM_CHARS * 4 + 1]; // decoded
    char followup[80];
    int32_t num_lines; // rows
    TEXT_LINE* lines;
    TEXT_LINE* body; // the row of the empty line after the header, or null
    // The article's bytes as stored (from its offset up to its separator
    // line), which saving writes (quoting and forwarding read them as the
    // screen does, viewer/decoded_text.h). The body begins at
    // body_start with the empty line after the header (size when there is
    // none); the bytes before it are the header lines.
    char* text;
    size_t size;
    size_t body_start;
};

// The codes view_article returns (and read_thread: VIEW_CHANGED when the
// group was rewritten under it).
enum : int16_t {
    VIEW_CHANGED = 1,
    VIEW_ESC = 2,
    VIEW_ENTER = 4,
    VIEW_TAB = 5,
    VIEW_LEFT = 75,
    VIEW_RIGHT = 77,
};

// The help screens.
enum : int16_t { HELP_GROUPS = 0, HELP_THREADS = 1, HELP_ARTICLE = 2 };

// "Wrenfeld 1.90", an alpha, a blank and the notice.
extern const char product_banner[];

// -------------------------------------------------- screens: start-up, lists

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

// One key without echo: a plain key as itself (a typed character as its
// Unicode number), an extended key (a 0 and its scan code, console.h) as
// KEY_EXTENDED + the scan code.
inline constexpr int KEY_EXTENDED = 0x110000;
int read_key();

ACTIVE* select_group(ACTIVE* head, ACTIVE* current);
void show_groups(ACTIVE** top, ACTIVE* cursor, int16_t full);
void mark_all_read(ACTIVE* group);
void show_message(const char* text);
void show_prompt(const char* text);
void show_status(const char* text);

THREAD* load_threads(ACTIVE* group);
THREAD* load_threads_in_step(ACTIVE* group, std::string* fault);
void clean_subject(char* subject); // a buffer of SUBJECT_SIZE bytes
// The subject behind its leading blanks and any run of "re:" prefixes (any
// letter case, each with the blanks after it).
const char* skip_reply_prefixes(const char* subject);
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
int16_t read_thread(ACTIVE* group, THREAD* thread, ART_ENTRY* start, int32_t position);

int show_help(int16_t screen);
int show_user_values();

extern int16_t extract_mode; // the thread list's "w"
void save_thread(ACTIVE* group, THREAD* thread);

// ------------------------------------------------------------ viewer

ARTICLE* load_article(const char* file, int32_t offset);
// The article of these bytes, as load_article makes it of the bytes it read.
ARTICLE* article_of_text(const char* text, size_t size);
void free_article(ARTICLE* article);
// The From value of an article as the screen shows it (decoded), from its
// bytes (text, n bytes, which may go on behind the article); empty when
// its header has none.
std::string article_author(const char* text, size_t n);
// True when the row begins a line of the article (a wrapped line goes on
// in the rows after its first).
bool row_starts_line(const TEXT_LINE* row);
int16_t view_article(ACTIVE* group, ARTICLE* article, THREAD* thread, int32_t position,
                     int32_t count);
void show_article(ACTIVE* group, ARTICLE* article, const char* subject, TEXT_LINE* top,
                  int32_t position, int32_t count);
void expand_tabs(char* line, int16_t limit);
// ROT-13 over the body, in its rows and in the article's bytes.
void rot13_body(ARTICLE* article);

// The lines of an article's text: each with its line end, the last one
// without when the text has none. Calls each(line, length) in order.
template <typename EACH> void for_each_line(const char* text, size_t size, EACH each) {
    for (size_t at = 0; at < size;) {
        const void* lf = std::memchr(text + at, '\n', size - at);
        size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text) + 1 : size;
        each(text + at, end - at);
        at = end;
    }
}
// Whether a line (length bytes, line end included) is an empty one: "\n"
// or "\r\n".
bool is_empty_line(const char* line, size_t length);

extern int16_t article_extract_mode; // the viewer's "w"
void save_article(ARTICLE* article);

// Saving and extracting, shared by the thread list and the viewer: the
// extract file, the line that opens each of its records, the file a save or
// extract goes to (none when nothing is to be written; the caller closes
// it with finish_save_file), and one article's rows.
inline constexpr const char EXTRACT_FILE[] = "\\extract.nws";
inline constexpr const char ENTRY_SEPARATOR[] =
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\n";
PFILE* open_save_file(int16_t extracting, const char* append_failure);
void write_article_rows(PFILE* out, const ARTICLE* article); // the article's bytes
void finish_save_file(PFILE* out);

// A Message-ID has at most 250 characters; its buffers hold it whole, so
// that it finds the history record karto made from the whole header line.
inline constexpr size_t MESSAGE_ID_SIZE = 256;

// An address from a header is taken whole or not at all: at most 255 bytes
// (a mailbox has at most 254), in buffers of ADDRESS_SIZE bytes.
inline constexpr size_t ADDRESS_SIZE = 256;

// address: ADDRESS_SIZE bytes; message_id: MESSAGE_ID_SIZE bytes.
void get_reply_info(ARTICLE* article, char* address, char* message_id);
char* extract_address(const char* row, char* address);
void mail_reply(ARTICLE* article, const char* subject);
void mail_reply_to(ARTICLE* article, const char* subject);
void mail_article(ARTICLE* article);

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

// ------------------------------------------------------------ posting

// subject is the caller's buffer of subject_size bytes (80 for a new
// article, the thread's 60 for a follow-up); a changed subject is written
// back into it.
void post_article(ARTICLE* article, const char* groups, char* subject, int subject_size);
int16_t check_post_groups(const char* groups);
// subject: as typed or made for a follow-up; references: the Message-IDs
// the post refers to, separated by blanks (empty for a new article).
void send_article(PFILE* post_file, const char* groups, const char* subject,
                  const char* distribution, const char* references);
