// expire: removes old articles from the newsbase, group by group as the
// user confirms them, and old records from the history file.
#pragma once

#include "newsstore/newsstore.h"
#include "platform/file_map.h"

#include <cstddef>
#include <cstdint>

namespace expire {

// ------------------------------------------------------------ run state

// What the groups that were rewritten add up to.
struct EXPIRE_TOTALS {
    int32_t art_deleted;
    int32_t art_remaining;
    int32_t bytes_deleted;
    int32_t bytes_remaining;
};

extern EXPIRE_TOTALS totals;

// The age at which articles and history records go.
struct EXPIRE_AGE {
    int32_t now;   // the current time, taken once at the start
    int32_t limit; // seconds; an article older than this goes
};

// Whether the argument gives a day count: digits, after blanks and perhaps
// a "+" (text behind them is passed over, "3days" is 3). Text without
// digits and a negative number are none: taken as 0 or less they would
// remove every article of each group confirmed and every history record.
bool is_day_count(const char* days);
// Days as given on the command line (a decimal number) turned into the age
// limit in seconds.
int32_t age_limit_of(const char* days);

// An article exactly as old as the limit stays; a history record exactly
// as old as the limit goes.
bool article_is_old(int32_t now, int32_t limit, int32_t stamp);
bool record_is_old(int32_t now, int32_t limit, int32_t stamp);

// ------------------------------------------------------------- messages

void print_banner();
void print_usage();
// The messages below name the group set here (none: nullptr).
void set_group_in_hand(const ACTIVE* group);
[[noreturn]] void expire_error(const char* message, const char* path);
[[noreturn]] void sequence_error(int32_t found, int32_t expected);
int32_t kilobytes(int32_t bytes);

// ---------------------------------------------------------- group table

void print_table_head();
// Offers every group of the list in turn, until its end or a quit.
void walk_groups(ACTIVE* first, const EXPIRE_AGE& age);

// ---------------------------------------------------------- one group

// The temporary files of a group's rewrite, beside its text file, are the
// news store's: the new text (NEW_TEXT_SUFFIX) and its index
// (NEW_INDEX_SUFFIX).

struct GROUP_RESULT {
    bool done;           // false: the group is as it was and counts for nothing
    int32_t deleted;     // articles removed
    int32_t remaining;   // articles the group holds now
    int32_t size_before; // text file bytes
    int32_t size_after;
};

// Rewrites a group's text and index without its old articles and moves its
// low number, under the newsbase lock; "no room" and failed replacements
// leave it as it was.
GROUP_RESULT rewrite_group(ACTIVE* group, const EXPIRE_AGE& age);

// Finishes the rewrite of a group that a stopped program left (its record
// is there), under the newsbase lock, and says so.
void finish_stopped_rewrite(ACTIVE* group);

// Adds a rewritten group to the totals and shows its line.
void record_group(const ACTIVE* group, const GROUP_RESULT& result);
void print_summary();

// ------------------------------------------------ text copying, by line

inline constexpr size_t TEXT_BUFFER_SIZE = 1048576;
inline constexpr int TEXT_LINE_MAX = 254; // text lines are taken in pieces of this many bytes
inline constexpr int SUBJECT_SIZE = 256;

struct TEXT_SINK;

// The old text file, read through a buffer of its own, in whole buffers
// behind the unread rest of a line, or mapped whole. A sink may hold bytes
// of the buffer (see sink_hold): they are written before the buffer is
// used again.
struct TEXT_SOURCE {
    PFILE* file;
    FILE_MAP map; // the whole file, when it is mapped
    bool mapped;
    const char* bytes; // buffer, or the mapped file
    char buffer[TEXT_LINE_MAX + TEXT_BUFFER_SIZE];
    size_t start, end;  // the unread bytes are bytes[start, end)
    long buffer_offset; // file offset of bytes[0]
    bool at_end;
    TEXT_SINK* holder; // none, or the sink that may hold bytes of the buffer
};

// A new text or index file, written through a buffer of its own. Bytes
// that stay where they are until written (held) go to the file straight
// from there, behind the buffered ones.
struct TEXT_SINK {
    PFILE* file;
    char buffer[TEXT_BUFFER_SIZE];
    size_t used;
    const char* held; // the held bytes: held[0, held_size)
    size_t held_size;
    int32_t flushed; // bytes handed to the file
    size_t unsynced; // of them, since the disk last began to write them
    bool failed;     // a write failed
};

void source_open(TEXT_SOURCE& from, PFILE* file);
// Maps the whole file instead of reading it in buffers, where it can be.
void source_map(TEXT_SOURCE& from);
void source_close(TEXT_SOURCE& from); // unmaps and closes the file
// Goes to a file offset; a negative one, which no file has, leaves the
// source where it is (as a failed seek leaves a stream).
void source_seek(TEXT_SOURCE& from, int32_t offset);
// Reads behind the unread rest (less than TEXT_LINE_MAX bytes); false at
// the end of the file.
bool source_refill(TEXT_SOURCE& from);
// The next piece of a line: up to its line feed, at most TEXT_LINE_MAX
// bytes. Its length, 0 at the end of the file.
size_t source_piece(TEXT_SOURCE& from, const char** piece);

void sink_open(TEXT_SINK& to, PFILE* file);
void sink_put(TEXT_SINK& to, const char* bytes, size_t n);
// Takes n bytes that stay unchanged where they are until the next
// sink_release or sink_flush (or a sink_hold of bytes elsewhere); bytes
// right behind the ones held join them, so that a run of them goes to the
// file in one write.
void sink_hold(TEXT_SINK& to, const char* bytes, size_t n);
void sink_release(TEXT_SINK& to); // writes what is buffered and held
bool sink_flush(TEXT_SINK& to);   // false once a write failed
int32_t sink_size(const TEXT_SINK& to);
// An index line through the shared format; false once a write failed.
bool sink_index_line(TEXT_SINK& to, int32_t offset, int32_t number, int32_t stamp,
                     const char* subject);

// Where the first separator line begins in p[0, n), looking at the
// positions that leave room for a whole separator; line_start tells
// whether p[0] begins a line. SIZE_MAX when there is none.
size_t find_separator(const char* p, size_t n, bool line_start);
// The first k in p[0, n) where a line begins (p[k - 1] a line feed, or
// k = 0 and line_start) with a byte that a separator or a "Subject:" line
// begins with ("@", "s", "S"), or that is empty (a line feed); SIZE_MAX
// when there is none.
size_t find_marked_line(const char* p, size_t n, bool line_start);
// The searches use the processor's widest compares where it has them;
// tests turn them off to check the plain search too. Whether they are on.
bool use_wide_search(bool on);

// Copies the article that starts at offset in the old text to the new one:
// its lines up to and including the first separator line, or to the end of
// the file. subject gets the text behind the first "Subject:" line of its
// head, the lines before the first empty one (at most TEXT_LINE_MAX - 8
// bytes; empty when there is none: a "Subject:" line of the body is quoted
// text, not the article's own). False when a write failed.
bool copy_article(TEXT_SOURCE& from, int32_t offset, TEXT_SINK& to, char* subject);

// -------------------------------------------------------------- history

// Rewrites the history file without the records that are limit seconds
// old or older.
void expire_history(const EXPIRE_AGE& age);

} // namespace expire
