// Rewriting one group without its old articles: the kept articles keep
// their numbers and get new offsets, and lo_num rises by one for each
// article removed.
#include "expire.h"

#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace expire {

namespace {

struct GROUP_PATHS {
    std::string text, index, new_text, new_index;
};

struct REWRITE {
    ACTIVE* group;
    EXPIRE_AGE age;
    GROUP_PATHS paths;
    int32_t lo_num; // the low number as the old articles go
    int32_t deleted;
    bool keeping; // an article was kept, so every later one stays too
    bool no_room;
};

TEXT_SOURCE old_text, old_index;
TEXT_SINK new_text, new_index;

// The temporary files of the group in hand, removed when the run stops on
// the way, up to the rewrite record (from there they are the record's).
std::vector<std::string> leftovers;

void remove_leftovers() {
    for (const std::string& path : leftovers) plat_remove(path.c_str());
    leftovers.clear();
}

GROUP_PATHS group_paths(const ACTIVE* group) {
    GROUP_PATHS p;
    p.text = group_text_path(group);
    p.index = group_index_path(group);
    p.new_text = p.text + NEW_TEXT_SUFFIX;
    p.new_index = p.text + NEW_INDEX_SUFFIX;
    return p;
}

PFILE* open_or_stop(const std::string& path, const char* mode, const char* message) {
    PFILE* f = pf_open(path.c_str(), mode);
    if (!f) expire_error(message, path.c_str());
    return f;
}

void open_group_files(REWRITE& r) {
    source_open(old_text, open_or_stop(r.paths.text, "rb", "can't open old text"));
    source_map(old_text);
    source_open(old_index, open_or_stop(r.paths.index, "rb", "can't open old index"));
    source_map(old_index);
    leftovers = {r.paths.new_index, r.paths.new_text};
    sink_open(new_text, open_or_stop(r.paths.new_text, "wb", "can't create new text"));
    old_text.holder = &new_text; // kept articles go from where they are read to the file
    sink_open(new_index, open_or_stop(r.paths.new_index, "wb", "can't create new index"));
}

// One line of the old index, as read and as parsed.
struct OLD_LINE {
    char text[INDEX_LINE_MAX + 1];
    size_t length;
    INDEX_LINE entry;
};

// Reads the index line of article expected (at most INDEX_LINE_MAX bytes:
// the rest of a longer line counts as the next line); a line with another
// number, or none, ends the run.
void read_index_line(OLD_LINE& line, int32_t expected) {
    const char* piece;
    line.length = source_piece(old_index, &piece);
    std::memcpy(line.text, piece, line.length);
    line.text[line.length] = 0;
    line.entry = parse_index_line(line.text);
    if (line.entry.number != expected) sequence_error(line.entry.number, expected);
}

// Copies one article and writes its new index line; false on a failed
// write. An article without a "Subject:" line keeps its old subject.
bool keep_article(const OLD_LINE& line) {
    char subject[SUBJECT_SIZE];
    const INDEX_LINE& entry = line.entry;
    int32_t offset = sink_size(new_text);
    if (!copy_article(old_text, entry.offset, new_text, subject)) return false;
    const char* kept_subject = subject[0] ? subject : entry.subject;
    return sink_index_line(new_index, offset, entry.number, entry.stamp, kept_subject);
}

// Old articles go only from the front of the group: numbers stay without
// a gap from lo_num + 1, so an old article behind a kept one stays until
// the ones before it have gone.
void copy_group(REWRITE& r) {
    OLD_LINE line;
    for (int32_t n = r.group->lo_num + 1; n <= r.group->hi_num && !r.no_room; n++) {
        read_index_line(line, n);
        if (!r.keeping && article_is_old(r.age.now, r.age.limit, line.entry.stamp)) {
            r.lo_num++;
            r.deleted++;
            continue;
        }
        r.keeping = true;
        if (!keep_article(line)) r.no_room = true;
    }
}

// Flushes the two new files and waits until they are on the disk, then
// closes the four files; false when a new file was not written whole.
bool close_group_files() {
    bool written = sink_flush(new_text);
    written = sink_flush(new_index) && written;
    PFILE* both[] = {new_text.file, new_index.file};
    written = written && pf_sync_all(both, 2) == 0;
    written = pf_close(new_text.file) == 0 && written;
    written = pf_close(new_index.file) == 0 && written;
    source_close(old_text);
    source_close(old_index);
    return written;
}

// The record of the rewrite: the new index and text over the old ones,
// then the new low number.
REWRITE_RECORD record_of(const REWRITE& r) {
    REWRITE_RECORD record{};
    std::string base = r.group->gp_file;
    add_rewrite_rename(&record, base + NEW_INDEX_SUFFIX, index_file_name(base));
    add_rewrite_rename(&record, base + NEW_TEXT_SUFFIX, base);
    record.lo_num = r.lo_num;
    record.hi_num = r.group->hi_num;
    return record;
}

// Steps 1 and 2 of rewrite_group, in hand of the lock; the result.
GROUP_RESULT rewrite_locked(ACTIVE* group, const EXPIRE_AGE& age) {
    REWRITE r{};
    r.group = group;
    r.age = age;
    r.lo_num = group->lo_num;
    r.paths = group_paths(group);
    GROUP_RESULT result{};
    result.size_before = static_cast<int32_t>(plat_file_size(r.paths.text.c_str()));
    result.size_after = result.size_before;
    open_group_files(r);
    copy_group(r);
    if (!close_group_files()) r.no_room = true;
    if (r.no_room) {
        err_printf("expire: no room to expire %s\n", group->group);
        return result;
    }
    REWRITE_OUTCOME outcome = commit_group_rewrite(group, record_of(r), "expire");
    if (outcome == REWRITE_OUTCOME::UNDONE) return result;
    leftovers.clear(); // renamed, or the record's for the next program
    if (outcome == REWRITE_OUTCOME::LEFT) fatal_quit(1);
    result.done = true;
    result.size_after = sink_size(new_text);
    result.deleted = r.deleted;
    result.remaining = group->hi_num - group->lo_num;
    return result;
}

} // namespace

// Rewrites one group without its old articles, in hand of the newsbase
// lock (taken after the user's answer, so that no other program waits for
// it). The write order:
//   1. the kept articles go to G.NEW and their new index lines to G.NDX;
//      both are synced and closed, and on "no room" they are removed: the
//      group stays as it was;
//   2. commit_group_rewrite: the rewrite record (G.NDX over G.IDX, G.NEW
//      over G, the new lo_num) is written and synced, and the change counts
//      from here; the renames, the new lo_num, and the record removed.
// A stop before the record leaves the group as it was (the next program
// removes the new files); after it, the next program that opens the group
// finishes the rewrite from the record, before it reads the group.
GROUP_RESULT rewrite_group(ACTIVE* group, const EXPIRE_AGE& age) {
    take_newsbase_lock();
    finish_stopped_rewrite(group);
    at_fatal(remove_leftovers);
    set_group_in_hand(group);
    GROUP_RESULT result = rewrite_locked(group, age);
    set_group_in_hand(nullptr);
    remove_leftovers();
    forget_fatal(remove_leftovers);
    release_newsbase_lock();
    return result;
}

void finish_stopped_rewrite(ACTIVE* group) {
    take_newsbase_lock();
    if (recover_group(group).rewrite_finished)
        err_printf("expire: finished the rewrite of %s that a stopped run left half-done\n",
                   group->group);
    release_newsbase_lock();
}

} // namespace expire
