// zadaror, the older batch unpacker: the state its modules share and the
// steps they offer each other.
#pragma once

#include "newsstore/newsstore.h"
#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zadaror {

inline constexpr const char VERSION_TEXT[] = "Wrenfeld 1.12\xE0";

// The spool file that holds the article being read, in the current directory.
inline constexpr const char SPOOL_NAME[] = "$$item";

// Header values are kept in buffers of this size: 255 characters and a zero.
inline constexpr size_t FIELD_SIZE = 256;

// --------------------------------------------------- the current article

extern char msgid[FIELD_SIZE];      // second word of "Message-ID:", empty when none
extern char subj[FIELD_SIZE];       // text behind "Subject:", line end included
extern char newsgroups[FIELD_SIZE]; // the "Newsgroups:" line, empty when none
extern bool in_header;              // set until the first empty line
extern int32_t batch_stamp;         // the time stamp of every article of the batch

// ------------------------------------------------------------ failures

// Stop the run (exit code 1) with the file's name and the system's reason.
[[noreturn]] void write_failed(const char* path);
[[noreturn]] void read_failed(const char* path);

// ------------------------------------------------------------ the steps

// Stops the run when the current directory's file system has less room
// than unpacking the batch needs.
void check_disk_space(const char* batch);

// Unpacks the batch: its text is the batch itself (rnews text) or the
// decompressed temp_name; false (with a message) when it cannot be
// unpacked.
bool decompress_batch(const char* batch, std::string* text);

// "-n": the text left in temp_name; false when it cannot be copied there.
bool leave_text(const std::string& text);

// The text, opened for reading; none (with a message) when it cannot be
// opened.
PFILE* open_unpacked(const std::string& text);

// Cuts the batch's text into articles and files those that an earlier run
// did not count (from, of the batch name): each article counts once it is
// stored in its groups with its history record.
void split_batch(PFILE* batch, const char* name, const RECOVERY& from);

// Takes one header line of the current article (its first piece).
void note_header_line(const char* line, size_t length);

// The "Path:" rewrite; the functions give whether the old value's first
// word goes on in the next piece of the line.
bool start_path_line(const char* line, size_t length);
bool go_on_path_line(const char* piece, size_t length);
void end_path_line();

// "$$item": made anew for every article, written, then copied to the groups.
void open_spool();
void spool_write(const char* bytes, size_t n);
void copy_spool_to(PFILE* out, const std::string& out_path);
bool spool_is_open();
void close_spool();
void remove_spool();

// Stores the spooled article in its groups, or in "junk".
void store_article();

// A fatal hook: every group back to its counted copies.
void undo_unfinished_store();
// At the end of a batch: the next one runs the recovery step on each group
// again.
void forget_recovered_groups();

} // namespace zadaror
