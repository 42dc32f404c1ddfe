// karto: the batch unpacker. It takes every file of the incoming directory
// for a news batch (compressed, perhaps behind a "#! NAME" line, or rnews
// text), has compress unpack it into the work file, cuts the batch into
// articles and stores each article in the text and index files of its
// newsgroups, keeping the active file and the history file up to date as
// it goes. A batch it cannot unpack, or that holds no news, is set aside.
#pragma once

#include "newsstore/newsstore.h"
#include "platform/file.h"

#include <cstddef>
#include <cstdint>

inline constexpr size_t BUFF_SIZE = 64001; // InBuff and OutBuff, closing zero byte included
inline constexpr size_t CHUNK = 63999;  // one read of the batch or the spool file; the spool limit
inline constexpr int LINE_PIECE = 1020; // the longest line getstring gives at once
inline constexpr size_t LINE_SIZE = 1024;             // buf and the article's header fields
inline constexpr size_t PENDING_INDEX_SIZE = 1 << 15; // a group's index lines not yet written
// "Path: " + my_site + "!" + the longest line piece, its line end and a zero byte.
inline constexpr size_t PATH_LINE_SIZE = 6 + sizeof(INFO::my_site) + 1 + LINE_PIECE + 2;

// ------------------------------------------------------------- the run

extern const char program[]; // the banner
extern char* InBuff;         // the current chunk of the decompressed batch
extern char* OutBuff;        // the current article; copy_file's buffer
extern char* InPtr;          // next unread byte of InBuff
extern char* OutPtr;         // end of the bytes waiting in OutBuff; none before the first article
extern PFILE* temp_file;     // the open text of the batch
extern ACTIVE* head;         // the active list
extern char name[256];       // the batch being processed
extern char in_name[256];    // the search pattern of the incoming directory
extern char buf[LINE_SIZE];  // the current line; message texts

// --------------------------------------------------- splitting and storing

extern uint16_t buflen;  // valid bytes in InBuff; 0 once the batch is exhausted
extern bool line_cut;    // the last line getstring gave is a piece of a longer one
extern int16_t use_file; // 1 while the current article goes through the spool file
extern PFILE* spool;     // "$$item" when open
extern const char tempfil[];
extern const char delim[];
extern const char separ[];
extern char news[LINE_SIZE]; // the current group's name as the article named it; empty when none
extern int32_t number;       // articles seen in this run
extern char newsgroups[LINE_SIZE];
extern char nglist[LINE_SIZE];
extern char msgid[LINE_SIZE];
extern char subj[LINE_SIZE];
extern char tempstr[PATH_LINE_SIZE];

// Console and log (report.cpp). message reports and goes on; errormsg
// logs the failure in "\karto.log", closes what is open and ends the run
// with exit code 255.
void message(const char* msg);
void log_line(const char* text);
void messagef(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void errormsg(const char* msg);
[[noreturn]] void errormsg_because(const char* msg, const char* reason);
[[noreturn]] void errormsgf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// decode.cpp: unpacks the batch fn into the text of its articles and
// opens that text (temp_file); what became of it says the result. With
// no_toss the text is left in temp_name and nothing is opened.
UNPACKING decode_batches(const char* fn, bool no_toss);

// copy_file.cpp: appends the whole of in to out; gives the bytes copied.
long copy_file(PFILE* out, PFILE* in);

// batch_input.cpp: the batch's text, chunk by chunk and line by line, and
// where each article ends: behind its "#! rnews" count when that count is
// right (the next "#! rnews" line or the end of the text follows it), else
// at the next line that begins with "#! rnews" or the end of the text.
enum class ARTICLE_ENDS { NOT_YET, AT_COUNT, AT_RNEWS_LINE, AT_END_OF_TEXT };
struct ARTICLE_CUT {
    long start = 0;       // where the article begins, behind its "#! rnews" line
    long wanted = 0;      // where its count says it ends
    bool counted = false; // it ends there
};
extern ARTICLE_CUT cut;
extern ARTICLE_ENDS ended;    // how the article being read ended
extern long rnews_line_start; // where the "#! rnews" line that ended it begins
void start_text(long size);   // a new text of size bytes from temp_file
void getchunk();
int getstring(char* str);
long text_position();
long text_size();
void cut_article(int32_t msg_size);
int article_line(char* str);
bool has_delim(const char* line, size_t length);   // begins with "#! rnews"
bool holds_delim(const char* line, size_t length); // holds it anywhere

// spool.cpp: collecting the current article in OutBuff or "$$item".
void addtobuf(const char* txt, size_t length);
void store_line(const char* line, size_t length);
size_t waiting_bytes();
void flush_to_spool(const char* failure);
void remove_spool();

// header.cpp: the header of one article, up to its end or the article's.
void get_header_data(char* line);
void stripblank(char* s);
int32_t get_size(const char* line);

// group_files.cpp: the groups whose files are open; the current group
// takes the articles. Copies are written uncounted; commit_groups counts
// them all at once.
enum class TAKES { YES, UNKNOWN, NO_FILES, FULL };
ACTIVE* current_group();
TAKES make_current(ACTIVE* gp);
void store_copy(int32_t stamp);
void commit_groups(const BATCH_STATE& now);
void close_group_files();
void drop_group_files();
// The fatal hook: the groups back to their counted copies.
void abandon_filing();
// For a harness that runs process_cap on one fresh active list after
// another in one process: closes the group files without a commit and
// forgets the groups and the files looked at.
void forget_groups();

// store.cpp: one collected article into its groups and the history.
void store_article(int32_t stamp);

// process_cap.cpp: the articles of the open text temp_file, of which an
// earlier run stored those that from counts; cut_short: the compressed data
// ended early. Stored whole, the batch can go; incomplete, it waits for its
// rest (*stored, when given, says how many of its articles are stored);
// without any "#! rnews" line it is no news.
enum class FILED { WHOLE, INCOMPLETE, NOT_NEWS };
struct BATCH_RUN {
    const char* name;
    BATCH_STATE from;
    int32_t stamp = 0; // an earlier run's, or 0 for the time now
    bool cut_short = false;
};
FILED process_cap(const BATCH_RUN& run, int32_t* stored = nullptr);
