// The article viewer of wrenrd: an article's rows as the screen shows
// them, its key loop, saving and extracting, mail replies and forwarding.
#pragma once

#include "reader/screens/screens.h"

#include "newsstore/newsstore.h"
#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace wrenrd {

struct THREAD; // reader/screens/screens.h

// ------------------------------------------------------------ the records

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

// ------------------------------------------------------------ the viewer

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
// ROT-13 over the body, in its rows and in the article's bytes.
void rot13_body(ARTICLE* article);

// --------------------------------------------------- saving and extracting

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

// ------------------------------------------------------------------ mail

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

} // namespace wrenrd
