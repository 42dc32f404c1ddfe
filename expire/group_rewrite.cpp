// Rewriting one group without its old articles: the kept articles keep
// their numbers and get new offsets, and lo_num rises by one for each
// article removed.
#include "expire.h"

#include "platform/fatal.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct GROUP_PATHS {
    std::string text, index, new_text, new_index, kept_index;
};

struct REWRITE {
    ACTIVE* group;
    GROUP_PATHS paths;
    int32_t lo_num; // the low number as the old articles go
    int32_t deleted;
    bool keeping; // an article was kept, so every later one stays too
    bool no_room;
};

TEXT_SOURCE old_text, old_index;
TEXT_SINK new_text, new_index, kept_index;

// The trimmed index that step 2 puts in place is still being written out
// by the file system when step 5 replaces it, and freeing it then would
// wait for that write. A read handle on it lets it go later instead: after
// the next group has been copied (or when the program ends).
PFILE* replaced_index = nullptr;

void let_go_of_replaced_index() {
    if (replaced_index) pf_close(replaced_index);
    replaced_index = nullptr;
}

// The temporary files of the group in hand, removed when the run stops on
// the way.
std::vector<std::string> leftovers;

void remove_leftovers() {
    for (const std::string& path : leftovers) plat_remove(path.c_str());
    leftovers.clear();
}

void forget_leftover(const std::string& path) {
    std::erase(leftovers, path);
}

GROUP_PATHS group_paths(const ACTIVE* group) {
    GROUP_PATHS p;
    p.text = group_text_path(group);
    p.index = group_index_path(group);
    p.new_text = p.text + NEW_TEXT_SUFFIX;
    p.new_index = p.text + NEW_INDEX_SUFFIX;
    p.kept_index = p.text + KEPT_INDEX_SUFFIX;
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
    // removed in this order: a G.NDX left alone always means that G.NEW
    // was renamed over G (finish_stopped_rewrite)
    leftovers = {r.paths.new_index, r.paths.new_text, r.paths.kept_index};
    sink_open(new_text, open_or_stop(r.paths.new_text, "wb", "can't create new text"));
    old_text.holder = &new_text; // kept articles go from where they are read to the file
    sink_open(new_index, open_or_stop(r.paths.new_index, "wb", "can't create new index"));
    sink_open(kept_index, open_or_stop(r.paths.kept_index, "wb", "can't create new index"));
    old_index.holder = &kept_index; // and so do the old index lines of the kept ones
}

// One line of the old index, as read and as parsed.
struct OLD_LINE {
    const char* piece; // in the read buffer of the old index
    char text[INDEX_LINE_MAX + 1];
    size_t length;
    INDEX_LINE entry;
};

// Reads the index line of article expected (at most INDEX_LINE_MAX bytes:
// the rest of a longer line counts as the next line); a line with another
// number, or none, ends the run.
void read_index_line(OLD_LINE& line, int32_t expected) {
    line.length = source_piece(old_index, &line.piece);
    std::memcpy(line.text, line.piece, line.length);
    line.text[line.length] = 0;
    line.entry = parse_index_line(line.text);
    if (line.entry.number != expected) sequence_error(line.entry.number, expected);
}

// Copies one article, writes its new index line and keeps its old one for
// the trimmed index; false on a failed write. An article without a
// "Subject:" line keeps its old subject.
bool keep_article(const OLD_LINE& line) {
    char subject[SUBJECT_SIZE];
    const INDEX_LINE& entry = line.entry;
    int32_t offset = sink_size(new_text);
    if (!copy_article(old_text, entry.offset, new_text, subject)) return false;
    const char* kept_subject = subject[0] ? subject : entry.subject;
    sink_hold(kept_index, line.piece, line.length);
    return sink_index_line(new_index, offset, entry.number, entry.stamp, kept_subject) &&
           !kept_index.failed;
}

// Old articles go only from the front of the group: numbers stay without
// a gap from lo_num + 1, so an old article behind a kept one stays until
// the ones before it have gone.
void copy_group(REWRITE& r) {
    OLD_LINE line;
    for (int32_t n = r.group->lo_num + 1; n <= r.group->hi_num && !r.no_room; n++) {
        read_index_line(line, n);
        if (!r.keeping && article_is_old(now, age_limit, line.entry.stamp)) {
            r.lo_num++;
            r.deleted++;
            continue;
        }
        r.keeping = true;
        if (!keep_article(line)) r.no_room = true;
    }
}

bool close_sink(TEXT_SINK& to) {
    bool written = sink_flush(to);
    return pf_close(to.file) == 0 && written;
}

// Closes the five files; false when a new file was not written whole.
bool close_group_files() {
    bool written = close_sink(new_text);
    written = close_sink(new_index) && written;
    written = close_sink(kept_index) && written;
    source_close(old_text);
    source_close(old_index);
    return written;
}

bool rename_over(const std::string& from, const std::string& to) {
    if (plat_rename(from.c_str(), to.c_str()) == 0) {
        forget_leftover(from);
        return true;
    }
    err_printf("expire: can't replace %s, %s\n", to.c_str(), plat_strerror(errno));
    return false;
}

// Steps 2 to 5 of rewrite_group; false when the group stayed as it was.
bool replace_group_files(REWRITE& r, GROUP_RESULT& result) {
    replaced_index = pf_open(r.paths.kept_index.c_str(), "rb");
    if (!rename_over(r.paths.kept_index, r.paths.index)) return false;
    if (r.lo_num != r.group->lo_num) {
        r.group->lo_num = r.lo_num;
        update_active_entry(r.group);
    }
    if (!rename_over(r.paths.new_text, r.paths.text)) return true;
    result.size_after = sink_size(new_text);
    if (!rename_over(r.paths.new_index, r.paths.index)) {
        leftovers.clear(); // the new index is the one the text needs now
        expire_error("can't rename new index", r.paths.new_index.c_str());
    }
    return true;
}

} // namespace

// Rewrites one group without its old articles. The write order:
//   1. the kept articles go to G.NEW, their new index lines to G.NDX and
//      their old index lines to G.ODX; the three are closed and checked,
//      and on "no room" they are removed: the group stays as it was;
//   2. G.ODX is renamed over G.IDX: the old text gets an index without the
//      old articles;
//   3. lo_num is written to the active file. The change counts from here:
//      old text, trimmed index and numbers make a complete group;
//   4. G.NEW is renamed over G;
//   5. G.NDX is renamed over G.IDX.
// A stop between 2 and 3 leaves an index whose first line is above
// lo_num + 1: the reader names it, and grpheal gives the group back with
// every article and number. Between 4 and 5 (two renames, nothing written
// between them) the index has the offsets of the old text: the next run
// finishes step 5 before it looks at the group (finish_stopped_rewrite),
// and grpheal too rebuilds exactly the expired group.
GROUP_RESULT rewrite_group(ACTIVE* group) {
    REWRITE r{};
    r.group = group;
    r.lo_num = group->lo_num;
    r.paths = group_paths(group);
    GROUP_RESULT result{};
    result.size_before = static_cast<int32_t>(plat_file_size(r.paths.text.c_str()));
    at_fatal(remove_leftovers);
    open_group_files(r);
    copy_group(r);
    if (!close_group_files()) r.no_room = true;
    let_go_of_replaced_index();
    if (r.no_room) err_printf("expire: no room to expire %s\n", group->group);
    result.size_after = result.size_before;
    result.done = !r.no_room && replace_group_files(r, result);
    remove_leftovers();
    forget_fatal(remove_leftovers);
    if (!result.done) return result;
    result.deleted = r.deleted;
    result.remaining = group->hi_num - group->lo_num;
    return result;
}
