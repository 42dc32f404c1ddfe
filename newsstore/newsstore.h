// The news store: the records and operations that every Wrenfeld program
// shares. Settings, the active file and newsgroup list, the group store
// files and the read list are the module "active"; the history file and the
// cross-post lookup are the module "history".
//
// Operations report their own fatal failures (a message on standard error
// and an exit code, through platform/fatal.h) and return only on success;
// results that can be "none" are ordinary outcomes.
#pragma once

#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------- settings

struct INFO {
    char temp_name[80];       // tempdir + "/$zadaror": the unpackers' work file
    char temp_str[80];        // tempdir as set
    char news_dir[80];        // $UUPCNEWS, always ending in a backslash
    char incoming_dir[80];    // newsdir, with a separator appended
    char user[80];            // mailbox
    char my_name[80];         // name
    char my_domain[80];       // domain
    char my_site[80];         // nodename
    char my_organisation[80]; // Organization
    char replyuser[80];       // Replyto, "-none-" when not set
    char replydomain[80];     // not filled
    char mail_server[80];     // mailserv
    char editor[80];          // Editor
    char home[80];            // Home, with a separator appended
    char signature[80];       // Signature
    char alias_file[80];      // Aliases
    char charset[80];         // Charset: how the reader reads text that declares none
};

extern INFO my_stuff;
extern int16_t headf, headb, textf, textb, helpf, helpb, msgf, msgb;

// Which build of the library a program links: the reader, karto and grpheal
// use the current one; expire and zadaror link older builds that differ in
// their rc files, keys and rules. A program selects its profile before
// calling load_stuff.
struct STORE_PROFILE {
    const char* rc_vars[2];      // environment variables naming the rc files, in reading order
    unsigned keys;               // the keys known (KEY_* bits below)
    const char* temp_suffix;     // appended to tempdir for temp_name
    bool keeps_temp_str;         // temp_str holds the tempdir value
    int16_t lines_needed;        // counted key lines for success
    bool lines_exact;            // success needs exactly lines_needed (else at least)
    bool reply_default;          // replyuser starts as "-none-"
    const char* no_news_message; // UUPCNEWS undefined
    bool junk_fallback;          // find_news_group falls back to "junk"
};

enum : unsigned {
    RC_MAILSERV = 1u << 0,
    RC_COLOR = 1u << 1,
    RC_NODENAME = 1u << 2,
    RC_NEWSDIR = 1u << 3,
    RC_DOMAIN = 1u << 4,
    RC_TEMPDIR = 1u << 5,
    RC_MAILBOX = 1u << 6,
    RC_SIGNATURE = 1u << 7,
    RC_NAME = 1u << 8,
    RC_ORGANIZATION = 1u << 9,
    RC_REPLYTO = 1u << 10,
    RC_EDITOR = 1u << 11,
    RC_HOME = 1u << 12,
    RC_ALIASES = 1u << 13,
    RC_CHARSET = 1u << 14, // not counted among the key lines
};

extern const STORE_PROFILE current_profile; // wrenrd, karto, grpheal
extern const STORE_PROFILE expire_profile;
extern const STORE_PROFILE zadaror_profile;
void use_store_profile(const STORE_PROFILE& profile);
const STORE_PROFILE& store_profile();

// Fills my_stuff and the colours from the environment and the rc files;
// 1 when enough settings were found, else 0.
int16_t load_stuff();
// load_stuff without its messages about rc files that are not set or
// cannot be read (rc_shortfall names them).
int16_t load_stuff_quietly();
// One rc file's key lines into my_stuff; how many it took, -1 when the
// file cannot be opened.
int16_t load_rc_file(const char* path);
void set_colors(const char* keyword, const char* value);
// What the last load_stuff found missing, one text a line: each key of
// the profile that no rc file gave, and, for a profile that needs an exact
// count of key lines, each key given more than once; every line names the
// rc files read, as in "rc key 'tempdir' missing (WRENRDRC=/site/personal.rc,
// UUPCSYSRC=/site/uupc.rc)". print_rc_shortfall writes them to standard
// error, for a program whose settings were not enough.
std::vector<std::string> rc_shortfall();
void print_rc_shortfall();

// ----------------------------------------------------- active file and list

struct ACTIVE {
    char group[60];  // group name as in the active file
    char gp_file[9]; // base name of the group's files in the newsbase
    int32_t lo_num;  // articles lo_num + 1 .. hi_num
    int32_t hi_num;
    int32_t num_pos; // offset of the group's line in the active file
    ACTIVE* next;
    ACTIVE* last;
    int16_t index;            // position in the list, from 0
    unsigned char* read_list; // the user's read marks (reader only)
    int32_t read_room;        // flags the read list has room for
    int16_t num_col;          // column of the low number inside the line
    int16_t num_width;        // bytes from the low number to the end of the high number
};

struct POST_GROUPS {
    char group[60];
    POST_GROUPS* next;
};

extern ACTIVE* local_head;
extern POST_GROUPS* pg;

// A line of the active file, its line feed included, is at most this long.
inline constexpr int ACTIVE_LINE_MAX = 79;
// Formats a group's line "%s %s %08ld %08ld\n" (name, base name, lo_num,
// hi_num) into out (ACTIVE_LINE_MAX + 1 bytes); its length, or -1 when a
// field does not fit: a name of over 59 or a base name of over 8
// characters or one with a blank, a number that is not 0 to 99999999, a
// line over ACTIVE_LINE_MAX bytes.
int format_active_line(char* out, const char* group, const char* gp_file, int32_t lo_num,
                       int32_t hi_num);

ACTIVE* load_active_file();
void close_active_file();
void close_active();

// Finding groups by name, letter case ignored; a name that several lines of
// the active file carry is the first of them.
// The group named name; none when the active list has no such group.
ACTIVE* find_group(const char* name);
// The group "junk" that unknown names fall back to, in the builds that fall
// back (store_profile().junk_fallback); without it the program stops with
// "active file must have newsgroup junk". None in the other builds.
ACTIVE* junk_group();
// The group named group, or for an unknown name junk_group().
ACTIVE* find_news_group(const char* group);
// The group of a name that a stored file holds (a read-list line, a history
// record's place): none when the group is no longer in the active list.
// Such a name falls back as any unknown one does, so the program stops when
// there is no "junk" to fall back to; what it names is never junk's.
ACTIVE* find_stored_group(const char* name);

// Writes the group's numbers into its line of the active file and waits
// until they are on the disk: the step after which a change counts.
void update_active_entry(ACTIVE* a);
// Stops the program: the group's entry could not be written (naming the
// active file and why).
[[noreturn]] void active_update_failed(const ACTIVE* a);
// update_active_entry for a program that is taking back what it began: false
// when the numbers could not be written, instead of a stop (the caller says
// what that leaves).
bool try_update_active_entry(ACTIVE* a);
// Whether the numbers can be written into the group's line in place (it
// holds two 8-digit fields, and they fit them).
bool active_numbers_fit(const ACTIVE* a, int32_t lo, int32_t hi);
// update_active_entry of several groups, with one wait for the disk.
void update_active_entries(ACTIVE* const* groups, size_t n);
// Reads the numbers of every loaded group (of one group) again from the
// active file, as another program may have changed them; the read marks of
// a group whose low number moved move with it. A line that is no longer
// where it was (the file was edited meanwhile) stops the program.
void refresh_active_numbers();
void refresh_group_numbers(ACTIVE* a);
// The newsbase paths of a group's files: its text file
// ("<news_dir>newsbase\<gp_file>") and its index file (the same with
// INDEX_SUFFIX).
std::string group_text_path(const ACTIVE* group);
std::string group_index_path(const ACTIVE* group);
// The path of a file of the newsbase directory by its base name, and the
// base name of a group's index file by its gp_file: for the files of a
// group that is not loaded, and the base names of a rewrite record.
std::string newsbase_path(std::string_view base);
std::string index_file_name(std::string_view gp_file);
POST_GROUPS* post_group_file();
int16_t check_valid_post_group(const char* ng);
void free_ng();
void* xmalloc(size_t size);
void xfree(void* p);

// ------------------------------------------------------ group store files

// The line that ends every article in a group's text file, and the bytes
// written after an article's last line end.
inline constexpr const char ARTICLE_SEPARATOR[] = "@@@@END";
inline constexpr const char ARTICLE_END[] = "\n@@@@END\n";
inline constexpr const char INDEX_SUFFIX[] = ".IDX";

// Readers take index lines, line feed included, of at most this many bytes.
inline constexpr int INDEX_LINE_MAX = 254;
// The largest text offset and article number an index line holds (eight
// digits): a group whose text file has grown past it takes no more articles.
inline constexpr int32_t INDEX_FIELD_MAX = 99999999;

// Whether a line is an article separator (its first 7 characters), letter
// case counting or not.
bool is_separator_line(const char* line, bool ignore_case);

// One index line as the readers parse it: by column, numbers stopping at
// the first non-digit, the subject from column 28 with leading blanks
// skipped (line end included, when the line has one).
struct INDEX_LINE {
    int32_t offset;
    int32_t number;
    int32_t stamp;
    const char* subject; // points into the parsed line
};
INDEX_LINE parse_index_line(const char* line);

// Formats an index line "%08ld %08ld %09ld %s" into out (INDEX_LINE_MAX + 1
// bytes): the subject is cut so that the line with its line feed stays
// within INDEX_LINE_MAX bytes, and the line always ends in one line feed.
// Returns the length.
int format_index_line(char* out, int32_t offset, int32_t number, int32_t stamp,
                      const char* subject);

// Writes an index line; true when the whole line was written.
bool write_index_line(PFILE* f, int32_t offset, int32_t number, int32_t stamp, const char* subject);

// An index file read line by line through a large buffer of its own: each
// line comes as pf_gets with a buffer of INDEX_LINE_MAX + 1 bytes gives it
// (up to and including its line feed, at most INDEX_LINE_MAX bytes, the
// rest of a longer line as the next line), zero-terminated. The caller
// opens and closes the file.
struct INDEX_READER {
    PFILE* file;
    char* buffer;
    size_t start, end; // the unread bytes are buffer[start, end)
    bool at_end;
};
void index_reader_open(INDEX_READER* r, PFILE* file);
void index_reader_close(INDEX_READER* r);
// The next line into line (INDEX_LINE_MAX + 1 bytes); its length, 0 at the
// end of the file.
size_t index_reader_line(INDEX_READER* r, char* line);

// What a writer stopped half-way leaves behind a group's counted articles
// comes off before the next one appends: index lines numbered beyond
// hi_num, then the text behind the last counted article. Each gives the
// bytes cut, or -1 (errno set) when the cut failed.
long cut_uncounted_lines(const ACTIVE* gp, const char* index_path);
long cut_uncounted_text(const ACTIVE* gp, const char* text_path, const char* index_path);
// Both, at a group's first opening in a run (the bytes cut off, -1 for a
// cut that failed; 0 and 0 when the group was looked at before).
struct UNCOUNTED_CUTS {
    long index_cut = 0;
    long text_cut = 0;
};
UNCOUNTED_CUTS cut_uncounted_once(const ACTIVE* gp);
// For harnesses that load one active list after another: every group is
// looked at again.
void forget_uncounted_looks();

// A group's text and index file opened at their ends for appending one
// article (stops the program when one is missing); none for no group (an
// unknown name in the builds without the fall-back to "junk"). The article
// counts once its index line is on the disk and hi_num + 1 in the active
// file.
PFILE* open_text_file(const ACTIVE* group);
PFILE* open_index_file(const ACTIVE* group);
int16_t post_sequence();

// ---------------------------------------------------- one copy appended

// Where one copy of an article went in its group (append_copy).
struct APPENDED_COPY {
    int32_t number = 0;                 // its article number: hi_num + 1
    long text_start = -1;               // where its text begins; -1 before the text file opened
    long text_bytes = 0;                // its text and its end
    long index_start = -1;              // where its index line begins; -1 before the index opened
    long index_end = -1;                // where its index line ends
    char line[INDEX_LINE_MAX + 1] = ""; // the index line
    int length = 0;                     // its bytes
    PFILE* text = nullptr;              // the files while they are written: a program
    PFILE* index = nullptr;             // that stops on the way closes them
    std::string failed;                 // the file not written whole; empty when none
};

// Writes the article's text to the group's text file (open at its end);
// false when a write failed (errno set). It may also stop the program:
// copy->text is then open (close_copy_files).
using COPY_TEXT = std::function<bool(PFILE* text)>;

// Appends one copy of an article to a group, in hand of the newsbase lock
// and behind the recovery step on the group. The write order:
//   1. the article's text (write_text) and its end (ARTICLE_END) go to the
//      end of the text file, which is synced and closed;
//   2. its index line (offset, number hi_num + 1, stamp, subject) goes to
//      the end of the index file, which is synced and closed;
//   3. hi_num rises by one, in memory only.
// The copy counts from the caller's commit on: the group's active entry
// written (a post), or the batch's progress record (zadaror's filing).
// False when a write failed (copy->failed names the file, errno tells why;
// EFBIG when the offset no longer fits an index line): the steps behind it
// are not done, and the files are closed. give_back_copy takes such a copy
// back, or one whose commit failed.
bool append_copy(ACTIVE* group, int32_t stamp, const char* subject, const COPY_TEXT& write_text,
                 APPENDED_COPY* copy);
// Takes a copy that does not count back out of its group: the group's
// numbers are read again, and when they do not count it, both files are cut
// back to where they ended before it, so that the index stays in step and
// no torn entry stays in front of the next one.
void give_back_copy(ACTIVE* group, const APPENDED_COPY& copy);
// Closes the files of a copy on the way (a fatal hook's first step, before
// the files are cut back).
void close_copy_files(APPENDED_COPY* copy);

// ------------------------------------------- newsbase lock and recovery

// The newsbase lock: the file "lock" in the news directory, held (flock,
// which the system lets go of when the process ends, however it ends) by
// every program while it changes the active file, a group's files or the
// history. One change is held at a time: a batch of karto, a group's
// rewrite, a post; never a wait for the user. Taking it waits for the
// holder, after a notice ("waiting for the newsbase lock held by karto,
// pid 1234"); then every loaded group's numbers are read again from the
// active file, so that what this program writes rests on what the holder
// wrote. Takes by the holder only count; the lock goes with the last
// release. The lock file names its holder ("karto 1234") while held.
inline constexpr const char NEWSBASE_LOCK_NAME[] = "lock";
void name_newsbase_holder(const char* program);       // as the lock file names it
void set_lock_wait_notice(void (*show)(const char*)); // none: standard error
void take_newsbase_lock();
void release_newsbase_lock();
bool holds_newsbase_lock();
void forget_newsbase_lock(); // for harnesses that run the library again and again

// The unpacker lock: one unpacker at a time on the incoming directory.
// karto and zadaror hold the file ".lock" there (flock) from before they
// list its batches until they end, so that no two of them file one batch
// or write into one work file; a second waits, after a notice ("waiting
// for the unpacker lock held by karto, pid 1234"), and then takes the
// batches that are left. No other lock is held while it waits. The file
// lives while the lock is held (a run that stops leaves it, naming a
// holder that is gone, until the next run). Without an incoming directory
// there is nothing to file, and no lock to take.
inline constexpr const char UNPACKER_LOCK_NAME[] = ".lock";
void take_unpacker_lock();
void release_unpacker_lock();

// What the lock file tells, for a check of the site: whether a program
// holds the lock now, and whom the file names. A name with nobody holding
// the lock is a stale lock, left by a program that stopped: it stops
// nobody, and the next holder replaces it.
struct NEWSBASE_LOCK_STATE {
    bool held;
    char holder[64]; // the program the file names; empty when none
    long pid;        // its process; 0 when none
    bool holder_runs;
};
NEWSBASE_LOCK_STATE newsbase_lock_state();

// A group's rewrite (expire, grpheal) writes its new files beside the old
// ones, then a rewrite record, then renames them over the old ones and
// writes the group's new numbers, then removes the record. Every program
// that opens the group finishes a rewrite whose record it finds.
inline constexpr const char NEW_TEXT_SUFFIX[] = ".NEW";
inline constexpr const char NEW_INDEX_SUFFIX[] = ".NDX";
inline constexpr const char REBUILT_INDEX_SUFFIX[] = ".$$$";
inline constexpr const char REWRITE_RECORD_SUFFIX[] = ".RWR";
inline constexpr int REWRITE_RENAMES_MAX = 4;

struct REWRITE_RENAME {
    char from[16]; // base names in the newsbase directory
    char to[16];
};
struct REWRITE_RECORD {
    int renames;
    REWRITE_RENAME rename[REWRITE_RENAMES_MAX];
    int32_t lo_num, hi_num; // the group's numbers when the rewrite is done
};

// The record as its file holds it ("rewrite GROUP", "rename FROM TO" per
// rename, "numbers LO HI", "end"), and back; false for a text that is not
// a whole record.
std::string format_rewrite_record(const char* group, const REWRITE_RECORD& r);
bool parse_rewrite_record(const std::string& text, const char* group, REWRITE_RECORD* r);
void add_rewrite_rename(REWRITE_RECORD* r, const std::string& from, const std::string& to);
bool read_rewrite_record(const ACTIVE* group, REWRITE_RECORD* r); // false: none, or torn
bool has_rewrite_record(const ACTIVE* group);                     // the file is there

enum class REWRITE_OUTCOME {
    DONE,   // the group is rewritten
    UNDONE, // the group is as it was (the record or the first rename failed)
    LEFT,   // a later rename failed: the record stays for the next program
};
// Makes a rewrite whose new files are written and synced count, under the
// newsbase lock. The write order:
//   1. the record is written and synced, and its directory: from here the
//      rewrite counts, whatever stops the program;
//   2. the renames, in the record's order, and a sync of the directory;
//   3. the group's numbers go to the active file (synced);
//   4. the record is removed, and the directory synced.
// The message of a failure is on standard error, with prefix. Numbers that
// cannot be written into the group's line stop the program before step 1.
REWRITE_OUTCOME commit_group_rewrite(ACTIVE* group, const REWRITE_RECORD& r, const char* prefix);

// The recovery step, run under the newsbase lock by every program before
// it reads or writes a group's files: a rewrite whose record is there is
// finished (the renames whose new file is still there, the numbers, the
// record removed); a record cut off before its end, and the temporary
// files of a rewrite without a record, are removed; a commit of an
// unpacker that its batch's progress record holds is finished for the
// group (finish_recorded_commit); then index lines beyond hi_num, the
// last perhaps torn, and text behind the last counted article are cut off
// (a writer stopped before it counted them).
struct GROUP_RECOVERY {
    bool rewrite_finished;
    long index_cut; // bytes cut off; -1 (errno set) when the cut failed
    long text_cut;
};
GROUP_RECOVERY recover_group(ACTIVE* group);
// The groups of the loaded list that have a rewrite record (an unfinished
// rewrite, which the next program that opens the group finishes).
std::vector<ACTIVE*> groups_with_rewrite_record();

// Who a reader's open group is: the reader holds its articles by their
// offsets, which a rewrite changes.
struct GROUP_IDENTITY {
    int32_t lo_num;
    unsigned long long text_id, index_id; // the files (0: none)
};
// Opens the group for reading: finishes a rewrite that a stopped program
// left (under the lock), reads the group's numbers again and tells who the
// group is now.
GROUP_IDENTITY open_group_for_reading(ACTIVE* group);
// Who the group is now, its numbers read again (without the lock).
GROUP_IDENTITY group_identity(ACTIVE* group);
// Whether the group's text or index were replaced, or its low number
// moved, since it was opened: its offsets no longer hold.
bool group_changed(ACTIVE* group, const GROUP_IDENTITY& opened);

// --------------------------------------------------------------- read list

// The read flags of a group (read_list, read_room) cover its range, article
// N at position N - lo_num - 1. The file keeps each number modulo 65536, so
// a range of up to READ_RANGE_MAX numbers has its marks; a wider one (or an
// empty one) has none and counts as read.
constexpr int32_t READ_RANGE_MAX = 65535;
int32_t read_range_count(const ACTIVE* a);              // 0 when the group has no marks
int32_t read_flag_position(const ACTIVE* a, int32_t n); // 0 to 65535, modulo 65536
// Makes the group's flags, all unread, with room for twice its range (none
// for a group without marks); frees them.
void make_read_flags(ACTIVE* a);
void free_read_flags(ACTIVE* a);
// Sets the read mark of one article of a group (nothing outside its flags).
void mark_article_read(ACTIVE* group, int32_t art_num);
// Whether an article of a group is read (a group without flags: read).
bool article_is_read(const ACTIVE* group, int32_t art_num);
// The articles of the group's range that are unread.
int32_t group_unread(const ACTIVE* group);
// Grows a group's flags (or makes them) so that every article of its range
// has one; new flags are unread. For articles added during a run.
void make_read_room(ACTIVE* group);
// Marks every article of the group's range read.
void mark_group_read(ACTIVE* group);

// The flag at position p moves to p - gone (the articles that left the
// front of the range); flags that come in behind are unread.
void shift_read_flags(ACTIVE* a, int64_t gone);
// After a group's numbers were read again (old_lo its low number before):
// its read marks keep their articles, and every article has its flag.
// Nothing for a program that has not loaded the read list.
void move_read_marks(ACTIVE* a, int32_t old_lo);

// The user's rc file: load_read_list makes every group's flags and sets
// those of the articles it lists; save_read_list writes it from the flags
// and frees them.
void load_read_list();
void save_read_list();
// save_read_list for a program that is stopping already: a failure is
// reported on standard error and false returned, instead of a stop.
bool try_save_read_list();

// ----------------------------------------------------------------- history

struct HIST_LIST {
    int32_t mid;    // hash_msg_id of the record's Message-ID
    int32_t offset; // offset of the record's line in the history file
    HIST_LIST* next;
};

struct CROSS_POSTS {
    char group[60];
    int32_t art_num;
    CROSS_POSTS* next;
};

extern HIST_LIST* hlist;

// One line of the history file: the record of an article stored in two or
// more groups, its Message-ID, the time it was stored and each place (a
// group and the article's number there), as
//   "%s %09ld " then "%s %08ld  " for each place, then a line feed.
// A reader takes words separated by blanks, tabs and line ends, and each
// number as strtol reads its word.
struct HISTORY_PLACE {
    std::string_view group;
    int32_t number;
};
struct HISTORY_RECORD {
    std::string_view msg_id; // empty when the line holds no word
    int32_t stamp;           // 0 without a second word
    std::string_view places; // the rest of the line, taken by next_history_place
};
std::string format_history_record(std::string_view msg_id, int32_t stamp,
                                  const std::vector<HISTORY_PLACE>& places);
// The record's words point into line.
HISTORY_RECORD parse_history_record(std::string_view line);
// The record's next place; false when no group with a number is left.
bool next_history_place(HISTORY_RECORD* record, HISTORY_PLACE* place);

PFILE* open_hist_file();
void add_hist_record(const char* msg_id, const char* ng);
// Waits until the records added so far are on the disk (a commit point).
void sync_hist_file();
// The history file open for appending, or none: for a commit that syncs it
// together with other files.
PFILE* hist_file();
void close_hist_file();
// Where the history file ends (after the open file's buffered records are
// handed to the system), with a check of the bytes before that end; false
// when the file cannot be read.
bool hist_file_end(long* end, uint32_t* check);
// Cuts the history file back to end when the bytes before it are still
// those that hist_file_end checked (records of a stopped run's articles
// that never counted come off); false, with nothing cut, when they are not
// (the file was rewritten since) or the cut fails. Needs the file closed.
bool cut_hist_file(long end, uint32_t check);
HIST_LIST* load_history_list();
CROSS_POSTS* look_up_history(const char* msg_id, const char* ng);
void free_cross_post_list(CROSS_POSTS* cx);
void free_hist_list();

int32_t xrand();
int32_t hash_key(int32_t s, const char* key);
int32_t hash_msg_id(const char* msg_id);

// --------------------------------------------------------- small helpers

// Copies at most size - 1 bytes of src into dst and ends it with a zero byte.
void copy_text(char* dst, const char* src, size_t size);
// Copies the first word of text (words end at any byte of breaks), cut to
// size - 1 bytes, into word; gives where that word ends in text, or nullptr
// (word untouched) when text holds no word.
const char* copy_word(const char* text, const char* breaks, char* word, size_t size);
// Of a "Newsgroups:" line cut after length bytes, how much holds whole
// names only: all of it when the byte behind the cut ends a name, else up
// to the last blank, tab, line end, comma or colon, so that the front of a
// cut name ("sci.space" of "sci.space.shuttle") never passes for a group.
size_t whole_names_length(const char* line, size_t length, bool next_ends_name);
// Compares without regard to ASCII letter case (whole texts / first n bytes).
int text_compare_nocase(const char* a, const char* b);
int text_compare_nocase_n(const char* a, const char* b, size_t n);

// ------------------------------------------------------- incoming batches

// What a batch file holds, told by its first bytes: compressed data (from
// its first byte or behind one "#! NAME" line), rnews text ("#! rnews"
// first), or anything else.
enum class BATCH_FORM { PACKED, PLAIN, UNKNOWN };
struct BATCH_HEAD {
    BATCH_FORM form = BATCH_FORM::UNKNOWN;
    size_t data_start = 0;    // where the compressed data or the text begins
    const char* packing = ""; // the packing of compressed data ("LZW", "gzip")
};
// The first bytes that tell a batch's form.
inline constexpr size_t BATCH_HEAD_MAX = 80;
BATCH_HEAD batch_head(const char* bytes, size_t n);
// The first bytes as a message shows them: printable ones as they are,
// others as \xHH, and "..." when more follow.
std::string shown_bytes(const char* bytes, size_t n);

// A batch unpacked: its compressed data copied, without a "#! NAME" line,
// to work + ".z" and decompressed into work by the compress installed
// beside the running program; rnews text is taken where it is.
struct UNPACKING {
    enum RESULT {
        TEXT,         // text holds the rnews batch, from text_start
        CUT_SHORT,    // the compressed data ends early: text holds what it gave
        NOT_NEWS,     // the first bytes are no batch form
        NOT_VALID,    // the decompressor refused the data
        NO_BATCH,     // the batch cannot be opened or read
        NO_WORK_COPY, // the work copy cannot be made
        COPY_FAILED,  // a write to the work copy failed
        TOOL_FAILED,  // the decompressor could not do its work
    } result = NO_BATCH;
    BATCH_HEAD head;
    std::string first_bytes; // as shown in messages
    std::string tool;        // the decompressor run
    int status = 0;          // its exit status
    int err = 0;             // the system's reason for NO_BATCH, NO_WORK_COPY, COPY_FAILED
    std::string text;        // the file that holds the rnews text
    long text_start = 0;
    int running = -1; // the decompressor's process id while it works
};
// buffer (size bytes) is the copy's block.
UNPACKING unpack_batch(const char* batch, const char* work, char* buffer, size_t size);
// unpack_batch in two halves, so that the decompressor works while the
// caller goes on: start_unpack copies the data and starts the decompressor
// (running), finish_unpack waits for it and gives the result; for a batch
// with nothing to decompress, finish_unpack gives what start_unpack found.
UNPACKING start_unpack(const char* batch, const char* work, char* buffer, size_t size);
void finish_unpack(UNPACKING& u);
// Copies the batch from offset from to the file to, made anew; false, with
// errno set and *failure NO_BATCH, NO_WORK_COPY or COPY_FAILED, when that
// fails.
bool copy_batch_data(const char* batch, long from, const char* to, char* buffer, size_t size,
                     UNPACKING::RESULT* failure);

// A batch set aside (set_aside_batch): moved, unchanged, into "bad" inside
// its directory, its progress record (when it has one) beside it under the
// record's name for the new name; or left where it was (err says why).
struct SET_ASIDE {
    bool moved = false;
    std::string target; // the batch's new host path
    std::string record; // its record's new host path; empty when it had none
    int err = 0;
};
SET_ASIDE set_aside_batch(const char* batch);
// What a message says behind the batch's name and the reason:
// ": set aside as T" (and where its record went), or that it stays.
std::string set_aside_text(const SET_ASIDE& s);
// Why an unpacking that gave no text sets the batch aside ("is no news
// batch: it begins with ...", "does not decompress: ...").
std::string unpacking_reason(const UNPACKING& u);

// How long an incomplete batch waits for its rest: a feed that writes a
// batch in place (not through rnews) finishes it within minutes, and a
// UUCP job that failed half way is sent again within hours; a batch left
// unchanged (its time of last write) a whole day is not going to grow,
// and goes to "bad" with what was stored of it noted.
inline constexpr int32_t BATCH_WAIT = 24 * 60 * 60;
// Whether the batch was last written BATCH_WAIT or more ago.
bool waited_too_long(const char* batch);
// "batch B is incomplete: N articles stored, waiting for the rest"
std::string incomplete_text(const char* batch, int32_t articles);
// The reason for setting aside a batch that waited too long:
// "stayed incomplete for 24 hours (N articles of it stored)".
std::string stayed_incomplete_text(int32_t articles);

// The files of rnews: a batch is written under its work name (a dot-name,
// which the unpackers' listing leaves out) and renamed to its batch name.
// "rTTTTTTTTTT.PPPPP", the time and the process, with ".K" behind for the
// K-th other try; the work name is "." + the batch name + ".in".
std::string rnews_batch_name(int32_t time, int pid, int attempt);
std::string rnews_work_name(int32_t time, int pid);
bool is_rnews_work_name(const std::string& name);
// Removes the work files of rnews (by their name alone: no other file)
// in the incoming directory that were last written BATCH_WAIT or more
// ago: rnews stopped while it wrote them. Gives their host paths.
std::vector<std::string> remove_abandoned_rnews_files(const char* incoming_dir);

// ------------------------------------------------------- filing a batch

// How far the filing of a batch has come: its first articles wholly
// stored and counted, and where its text and the history file then ended.
struct BATCH_STATE {
    int32_t articles = 0;
    long offset = 0;            // where in the text the next article begins
    std::string last_id = "-";  // the Message-ID of the last counted article
    long history_end = -1;      // -1: not known
    uint32_t history_check = 0; // of the history's bytes before history_end
};

// One group's share of a commit: the numbers it counted before and after,
// and where its last counted index line ends, with a check of that line.
struct GROUP_COMMIT {
    std::string group;
    int32_t counted = 0;
    int32_t number = 0;
    long index_end = 0;
    int line_length = 0;
    uint32_t line_check = 0;
};

// The progress record of a batch, a file beside it in the incoming
// directory: written whole under another name and renamed over the old
// one at every commit, so it is always the one before or the one after.
struct BATCH_PROGRESS {
    bool filing = false; // a commit in progress: the groups decide (see recover_batch)
    int32_t stamp = 0;   // the time stamp of every article of the batch
    BATCH_STATE before, after;
    std::vector<GROUP_COMMIT> commits;
};
std::string progress_path(const char* batch);
bool read_progress(const char* batch, BATCH_PROGRESS* progress);
bool write_progress(const char* batch, const BATCH_PROGRESS& progress);
void remove_progress(const char* batch);
// Takes away the records (and records half written) of batches that are no
// longer in the directory: a run stopped after it deleted a batch and before
// its record. Gives how many went.
int remove_stale_progress(const char* incoming_dir);

// Before anything else is filed, for every batch with a record: brings the
// newsbase to the last commit that a stopped run made for the batch and
// gives the state to go on from (nothing stored when there is no record);
// the record then rests. note holds a text for the console, or nothing;
// failed says the record could not be set to rest (filing must not go on).
struct RECOVERY {
    BATCH_STATE state;
    int32_t stamp = 0; // the batch's time stamp when the record has one, else 0
    std::string note;
    bool failed = false;
};
RECOVERY recover_batch(const char* batch);
// For the recovery step of any program (recover_group), in hand of the
// newsbase lock: a commit that a stopped unpacker recorded in a batch's
// progress record but did not finish for this group (its number not yet in
// the active file, its last index line in place) is finished, so that no
// other program cuts off copies that count. Gives whether it was.
bool finish_recorded_commit(ACTIVE* group);

// The filing of one batch, shared by the unpackers. A copy goes to a group
// uncounted (its text, then its index line: a reader takes neither before
// the group's numbers count it); filing_commit makes every uncounted copy
// count at once, with the progress record as its commit point. The
// functions that write the record give false when it cannot be written.
bool filing_begin(const char* batch, int32_t stamp, const BATCH_STATE& from);
// Before the first uncounted copy goes to the group: where its counted
// text and index end.
void filing_touch(ACTIVE* gp, long text_end, long index_end);
// A copy of text_bytes whose index line (line, length bytes) is written or
// placed to end at index_end; the group's hi_num is the copy's number.
void filing_copy(ACTIVE* gp, long index_end, const char* line, int length, long text_bytes);
// Whether the uncounted copies have grown enough for a commit.
bool filing_due();
// The write order, every text and index line of the copies on the disk
// (synced by the caller) before:
//   1. the history's records go to the disk, and its end is noted;
//   2. the progress record is written under another name, synced and
//      renamed over the batch's (the directory synced): from here the
//      copies count (when the run stops before step 3 is done,
//      recover_batch finishes it);
//   3. each group's entry in the active file is rewritten, and the file
//      synced once.
bool filing_commit(const BATCH_STATE& now);
// The record of a batch that rests: all of it stored (it is deleted next)
// or its text incomplete (it waits for the rest). Commits first.
bool filing_rest(const BATCH_STATE& now);
// The batch is gone: its record goes too.
void filing_end();
// After a failure, with the groups' files closed: every group back to its
// counted copies (numbers, index and text) and the record to the state they
// hold. For a fatal hook.
void filing_undo();
