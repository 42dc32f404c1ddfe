// Posting: the pieces of composing and sending a post.
#pragma once

#include "reader/reader.h"

#include <cstddef>
#include <cstdint>

// The composition file, in the current directory.
inline constexpr const char POST_FILE[] = "post.tmp";
inline constexpr size_t GROUPS_SIZE = 256;   // the Newsgroups value, at most 255 characters
inline constexpr size_t POST_TEXT_SIZE = 80; // the quoted article's address
inline constexpr size_t PIECE_MAX = 254;     // a longer line is taken in pieces of this size
// The job names on the neighbour hold "D." or "X.", the node name and four digits.
inline constexpr size_t NODE_NAME_MAX = 13;

// The Message-ID number of the run's last post; 0 before the first.
extern int32_t last_post_stamp;

// Reads the next piece of a file: at most max bytes, up to and including a
// line end. Returns its length, 0 at the end of the file.
size_t read_piece(PFILE* f, char* piece, size_t max);

// The next group name of a Newsgroups value (names are separated by commas
// and blanks), copied into name (GROUPS_SIZE bytes); the position after it,
// or none when no name is left.
const char* next_group_name(const char* groups, char* name);

// The names of one post's UUCP jobs, here and on the neighbour.
struct JOB_NAMES {
    char local_data[8];
    char local_exec[8];
    char remote_data[24];
    char remote_exec[24];
};
JOB_NAMES make_job_names(int16_t sequence);

// Writes the outgoing article (header lines and the composition file) to
// the data file. Gives the time stamp of its Date line, the one its local
// copies are indexed with; false when the data file could not be written.
bool write_outgoing_article(PFILE* data, PFILE* post_file, const char* groups, const char* subject,
                            const char* distribution, const char* references, int32_t* stamp);

// Stores the data file's article in every group that groups names; false
// when a group's files could not be written, failed (GROUPS_SIZE bytes)
// then names the first such group.
bool store_local_copies(PFILE* data, const char* groups, const char* subject, int32_t stamp,
                        char* failed);

// Appends the data file's article to "post.log" in the news directory;
// nothing when the log cannot be opened.
void append_post_log(PFILE* data);

// Writes the execute file; false (nothing left behind to queue) on failure.
bool write_execute_file(const JOB_NAMES& jobs);

// Hands the data file and then the execute file to uucp.
void queue_jobs(const JOB_NAMES& jobs);

// Shows a message and waits for a key.
void post_notice(const char* text);
