// karto: the batch unpacker. It takes every file of the incoming directory
// for a compressed news batch, has compress unpack it into the work file,
// cuts the batch into articles and stores each article in the text and
// index files of its newsgroups, keeping the active file and the history
// file up to date as it goes.
#pragma once

#include "newsstore/newsstore.h"
#include "platform/file.h"

#include <cstddef>
#include <cstdint>

inline constexpr size_t BUFF_SIZE = 64001; // InBuff and OutBuff, closing zero byte included
inline constexpr size_t CHUNK = 63999;  // one read of the batch or the spool file; the spool limit
inline constexpr int LINE_PIECE = 1020; // the longest line getstring gives at once
inline constexpr size_t LINE_SIZE = 1024;             // buf and the article's header fields
inline constexpr size_t PENDING_INDEX_SIZE = 1 << 15; // index lines waiting for their commit
// "Path: " + my_site + "!" + the longest line piece, its line end and a zero byte.
inline constexpr size_t PATH_LINE_SIZE = 6 + sizeof(INFO::my_site) + 1 + LINE_PIECE + 2;

// ------------------------------------------------------------- the run

extern const char program[]; // the banner
extern char* InBuff;         // the current chunk of the decompressed batch
extern char* OutBuff;        // the current article; copy_file's buffer
extern char* InPtr;          // next unread byte of InBuff
extern char* OutPtr;         // end of the bytes waiting in OutBuff; none before the first article
extern PFILE* temp_file;     // the open decompressed batch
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
void messagef(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void errormsg(const char* msg);
[[noreturn]] void errormsgf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// decode.cpp: copies the batch fn (without a "#! czadaror" line) to the
// work file temp_name + ".z" and has compress unpack it into temp_name.
// Gives temp_name opened for reading, or none: *unpacked tells whether
// the batch could not be unpacked or no_toss asked for the unpacking only.
PFILE* decode_batches(const char* fn, bool no_toss, bool* unpacked);

// copy_file.cpp: appends the whole of in to out; gives the bytes copied.
long copy_file(PFILE* out, PFILE* in);

// batch_input.cpp: the decompressed batch, chunk by chunk and line by line.
void getchunk();
int getstring(char* str);
bool has_delim(const char* line, size_t length);   // begins with "#! rnews"
bool holds_delim(const char* line, size_t length); // holds it anywhere

// spool.cpp: collecting the current article in OutBuff or "$$item".
void addtobuf(const char* txt, size_t length);
void store_line(const char* line, size_t length);
size_t waiting_bytes();
void flush_to_spool(const char* failure);
void remove_spool();

// header.cpp: the header of one article.
int16_t get_header_data(char* line);
void stripblank(char* s);
int32_t get_size(const char* line);

// group_files.cpp: the groups whose files are open; the current group takes
// the articles.
ACTIVE* current_group();
bool make_current(ACTIVE* gp);
void store_copy(int32_t stamp);
void commit_group();
void commit_counts();
void undo_commit();
void close_group_files();
void drop_group_files();
// For a harness that runs process_cap on one fresh active list after
// another in one process: closes the group files without a commit and
// forgets the groups and the files looked at.
void forget_groups();

// store.cpp: one collected article into its groups and the history.
void store_article(int32_t stamp);

// process_cap.cpp: the whole decompressed batch.
void process_cap();
