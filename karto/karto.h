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

namespace karto {

inline constexpr size_t BUFF_SIZE = 64001; // InBuff and OutBuff, closing zero byte included
inline constexpr size_t CHUNK = 63999;  // one read of the batch or the spool file; the spool limit
inline constexpr int LINE_PIECE = 1020; // the longest line getstring gives at once
inline constexpr size_t LINE_SIZE = 1024;             // a line, a message, a header field
inline constexpr size_t PENDING_INDEX_SIZE = 1 << 15; // a group's index lines not yet written
// "Path: " + my_site + "!" + the longest line piece, its line end and a zero byte.
inline constexpr size_t PATH_LINE_SIZE = 6 + sizeof(INFO::my_site) + 1 + LINE_PIECE + 2;

inline constexpr char program[] =
    "Zadaror v0.04; News Zadaror Utililty - Wrenfeld 1.90 batch unpacker";
inline constexpr char tempfil[] = "$$item"; // the spool file of an article too big for OutBuff
inline constexpr char delim[] = "#! rnews";
inline constexpr char separ[] = " \t\r\n:,"; // what parts the names of a Newsgroups line

// How an article being read ended (batch_input.cpp).
enum class ARTICLE_ENDS { NOT_YET, AT_COUNT, AT_RNEWS_LINE, AT_END_OF_TEXT };
// Where the article being read ends: behind its "#! rnews" count when that
// count is right (the next "#! rnews" line or the end of the text follows
// it), else at the next line that begins with "#! rnews" or the end of the
// text.
struct ARTICLE_CUT {
    long start = 0;       // where the article begins, behind its "#! rnews" line
    long wanted = 0;      // where its count says it ends
    bool counted = false; // it ends there
};

// ------------------------------------------------- the state, by step

// Batch input (karto_main.cpp, decode.cpp, batch_input.cpp,
// process_cap.cpp): the batch in hand, its text chunk by chunk and line by
// line, and where the article being read ends.
struct BATCH_INPUT {
    char name[256];             // the batch being processed
    PFILE* temp_file = nullptr; // the open text of the batch
    std::string text_name;      // the file it is
    char* InBuff = nullptr;     // the current chunk of the text
    char* InPtr = nullptr;      // next unread byte of InBuff
    uint16_t buflen = 0;        // valid bytes in InBuff; 0 once the batch is exhausted
    bool line_cut = false;      // the last line getstring gave is a piece of a longer one
    char buf[LINE_SIZE];        // the current line
    ARTICLE_CUT cut;            // the article being read
    long rnews_line_start = 0;  // where the "#! rnews" line that ended it begins
    int32_t number = 0;         // articles taken from the batches in this run
    // how the article being read ended
    ARTICLE_ENDS ended = ARTICLE_ENDS::NOT_YET;
};
extern BATCH_INPUT input;

// Article header (header.cpp): what the header of the article being read
// says, for its index lines and its history record.
struct ARTICLE_HEADER {
    char msgid[LINE_SIZE];      // the first word of "Message-ID:"
    char newsgroups[LINE_SIZE]; // the "Newsgroups:" line; empty when none
    char subj[LINE_SIZE];       // the text behind "Subject:", line end included
};
extern ARTICLE_HEADER header;

// Article out (spool.cpp, group_files.cpp, store.cpp): the article
// collected for its groups, in OutBuff or the spool file, and the group
// that takes it.
struct ARTICLE_OUT {
    char* OutBuff = nullptr; // the current article; copy_file's buffer
    char* OutPtr = nullptr;  // end of the bytes waiting in OutBuff; none before the first article
    int16_t use_file = 0;    // 1 while the current article goes through the spool file
    PFILE* spool = nullptr;  // tempfil when open
    char news[LINE_SIZE];    // the current group's name as the article named it; empty when none
};
extern ARTICLE_OUT output;

// Console and log (report.cpp). message reports and goes on; errormsg
// logs the failure in "\karto.log", closes what is open and ends the run
// with exit code 255.
void message(const char* msg);
void log_line(const char* text);
void messagef(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void errormsg(const char* msg);
[[noreturn]] void errormsg_because(const char* msg, const char* reason);
[[noreturn]] void errormsgf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// decode.cpp: the batch fn unpacked into the text of its articles, in the
// work file work. begin_decoding copies its compressed data and starts the
// decompressor, which works while the program goes on (the batch before
// is filed meanwhile); decode_batches waits for it, ends the run on a
// failure that is no fault of the batch, and opens the text
// (input.temp_file); what became of it says the result. With no_toss the
// text is left in work and nothing is opened.
UNPACKING begin_decoding(const char* fn, const char* work);
UNPACKING decode_batches(UNPACKING u, const char* fn, const char* work, bool no_toss);

// copy_file.cpp: appends the whole of in to out; gives the bytes copied.
long copy_file(PFILE* out, PFILE* in);

// batch_input.cpp: the batch's text, chunk by chunk and line by line, and
// where each article ends (input.cut, input.ended).
void start_text(long size); // a new text of size bytes from input.temp_file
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

// process_cap.cpp: the articles of the open text input.temp_file, of which an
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

} // namespace karto
