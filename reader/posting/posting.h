// Posting: composing a post, checking its groups, storing and sending it,
// and the pieces of that.
#pragma once

#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace wrenrd {

struct ARTICLE; // reader/viewer/viewer.h

// Asks for the groups and the subject of a post, has the user write it and
// sends it: a new article (article none) or a follow-up to article.
// subject is the caller's buffer of subject_size bytes (80 for a new
// article, the thread's 60 for a follow-up); a changed subject is written
// back into it.
void post_article(ARTICLE* article, const char* groups, char* subject, int subject_size);
int16_t check_post_groups(const char* groups);
// subject: as typed or made for a follow-up; references: the Message-IDs
// the post refers to, separated by blanks (empty for a new article).
void send_article(PFILE* post_file, const char* groups, const char* subject,
                  const char* distribution, const char* references);

// The composition file, in the current directory.
inline constexpr const char POST_FILE[] = "post.tmp";
inline constexpr size_t GROUPS_SIZE = 256; // the Newsgroups value, at most 255 characters
inline constexpr size_t PIECE_MAX = 254;   // a longer line is taken in pieces of this size

// The Message-ID number of the run's last post; 0 before the first.
extern int32_t last_post_stamp;

// Reads the next piece of a file: at most max bytes, up to and including a
// line end. Returns its length, 0 at the end of the file.
size_t read_piece(PFILE* f, char* piece, size_t max);

// The next group name of a Newsgroups value (names are separated by commas
// and blanks), copied into name (GROUPS_SIZE bytes); the position after it,
// or none when no name is left.
const char* next_group_name(const char* groups, char* name);

// The local data file: "D." and the first three characters of the node
// name. It holds the outgoing article while the post is stored, queued
// and logged, and is removed afterwards.
std::string data_file_name();

// What a post says besides its body: the subject as typed or made for a
// follow-up (not yet encoded), the Message-IDs it refers to separated by
// blanks (none for a new article).
struct POST_FIELDS {
    const char* groups;
    std::string subject;
    const char* distribution;
    const char* references;
};

// What became of the header: the time stamp of its Date line (the one the
// local copies are indexed with) and the Subject value on one line (the
// one they are indexed under).
struct OUTGOING {
    int32_t stamp;
    std::string subject;
};

// Writes the outgoing article (header lines and the composition file) to
// the data file; false when the data file could not be written.
bool write_outgoing_article(PFILE* data, PFILE* post_file, const POST_FIELDS& post, OUTGOING* out);

// Stores the data file's article in every group that groups names; false
// when a group's files could not be written, failed (GROUPS_SIZE bytes)
// then names the first such group.
bool store_local_copies(PFILE* data, const char* groups, const char* subject, int32_t stamp,
                        char* failed);

// Appends the data file's article to "post.log" in the news directory,
// behind a line "Not queued: " + not_queued when that is not empty; false
// when the log could not be opened or the entry not written whole.
bool append_post_log(PFILE* data, const std::string& not_queued);
// "post.log" in the news directory.
std::string post_log_path();

// Where the text of a post that went nowhere is kept (keep_unsent).
inline constexpr const char DEAD_ARTICLE[] = "dead.article";

// The whole composition file (read in text mode: CR LF comes as LF).
std::string read_composition(PFILE* post_file);

// True when the mailserv setting names a UUCP node: letters, digits, ".",
// "-" and "_", not beginning with "-".
bool neighbour_is_named();

// Queues the article in the data file for the neighbour's rnews:
// "uux -p -r -z neighbour!rnews" with the file as its standard input (the
// neighbour gets it at the next call). Empty when uux took it, else what
// went wrong, in one line.
std::string queue_for_neighbour(const std::string& data_file);

// Shows a message and waits for a key.
void post_notice(const char* text);

} // namespace wrenrd
