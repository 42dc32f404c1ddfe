// The groups' open files. Within a batch up to OPEN_GROUPS groups keep
// their text and index files open, so that a feed that goes back and forth
// between groups does not open them again for every article. One of them,
// the current group, takes the articles; their index lines wait until
// commit_group writes them, which happens before another group becomes
// current, and commit_counts makes the batch's articles count in the
// active file, at its end. A group whose files are closed to make room
// has them synced first; its count waits for the commit too.
#include "karto/karto.h"

#include "platform/filesys.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int OPEN_GROUPS = 16;
constexpr size_t TEXT_BUFFER = 1 << 15;

struct OPEN_GROUP {
    ACTIVE* gp = nullptr; // none: the slot is free
    PFILE* text = nullptr;
    PFILE* nidx = nullptr;
    int32_t text_end = 0; // where the group's next article begins
    std::string index_path;
    unsigned long used = 0; // when it last became current
    char text_buffer[TEXT_BUFFER];
};

OPEN_GROUP groups[OPEN_GROUPS];
OPEN_GROUP* cur = nullptr; // the current group
unsigned long uses = 0;
char pending_lines[PENDING_INDEX_SIZE]; // the current group's index lines not yet written
size_t pending = 0;

// The groups the batch stored in, each with its hi_num as the active file
// has it, and its index (whose lines beyond that come off after a failure).
struct TOUCHED {
    ACTIVE* gp;
    int32_t counted_hi;
    std::string index_path;
};
std::vector<TOUCHED> touched;

TOUCHED& touched_entry(ACTIVE* gp, const std::string& index_path) {
    for (TOUCHED& t : touched)
        if (t.gp == gp) return t;
    return touched.emplace_back(TOUCHED{gp, gp->hi_num, index_path});
}

bool uncounted(const TOUCHED& t) {
    return t.counted_hi != t.gp->hi_num;
}

[[noreturn]] void text_failed(const char* base) {
    errormsgf("can't write to newsbase, base %s, errno %d", base, errno);
}
[[noreturn]] void index_failed(const char* base) {
    errormsgf("can't write to newsbase idx, base %s, errno %d", base, errno);
}

// Opens a file for appending when it exists (its size is known from the
// look before). Appending needs no seek, which the stream would serve by
// reading the file's last block.
PFILE* open_existing(const std::string& path, long size) {
    return size < 0 ? nullptr : pf_open(path.c_str(), "ab");
}

std::vector<bool> looked; // by the groups' index in the active list

// Runs the recovery step on the group's files once per batch (the newsbase
// lock is held from the batch's start): what a stopped program left is
// finished or taken off before anything is appended.
void check_files_once(ACTIVE* gp, const std::string& text_path, const std::string& index_path) {
    size_t at = static_cast<size_t>(gp->index);
    if (at >= looked.size()) looked.resize(at + 1, false);
    if (looked[at]) return;
    looked[at] = true;
    GROUP_RECOVERY done = recover_group(gp);
    if (done.rewrite_finished) messagef("finished the stopped rewrite of %s", gp->group);
    if (done.index_cut)
        messagef("cut %ld bytes of uncounted lines off index %s", done.index_cut,
                 index_path.c_str());
    if (done.text_cut)
        messagef("cut %ld bytes of uncounted text off %s", done.text_cut, text_path.c_str());
}

// Closes a slot's files and frees it; with checked, a write that did not
// reach the system ends the run.
void close_slot(OPEN_GROUP& g, bool checked) {
    int text_rc = g.text ? pf_close(g.text) : 0;
    int index_rc = g.nidx ? pf_close(g.nidx) : 0;
    const char* base = g.gp ? g.gp->group : "";
    g.gp = nullptr;
    g.text = g.nidx = nullptr;
    if (checked && text_rc != 0) text_failed(base);
    if (checked && index_rc != 0) index_failed(base);
}

// Opens the group's text and index file for appending, neither created.
// False, after a message and with both closed, when either cannot be
// opened.
bool open_slot(OPEN_GROUP& g, ACTIVE* gp) {
    std::string path = group_text_path(gp);
    g.index_path = group_index_path(gp);
    check_files_once(gp, path, g.index_path);
    long text_size = plat_file_size(path.c_str());
    g.text = open_existing(path, text_size);
    int err = errno;
    long index_size = plat_file_size(g.index_path.c_str());
    g.nidx = open_existing(g.index_path, index_size);
    if (!g.nidx) err = errno;
    if (!g.text || !g.nidx) {
        messagef("couldn't open newsbase files, nidx: %d, text: %d, errno %d", g.nidx ? 1 : -1,
                 g.text ? 1 : -1, err);
        close_slot(g, false);
        return false;
    }
    pf_setbuf(g.text, g.text_buffer, sizeof g.text_buffer);
    g.gp = gp;
    g.text_end = static_cast<int32_t>(text_size);
    touched_entry(gp, g.index_path);
    return true;
}

// Closes a slot to make room: its waiting index lines are written and its
// files synced, so that its articles can count at the commit.
void make_room(OPEN_GROUP& g) {
    if (&g == cur) commit_group();
    PFILE* files[] = {g.text, g.nidx};
    if (uncounted(touched_entry(g.gp, g.index_path)) && pf_sync_all(files, 2) != 0)
        text_failed(g.gp->group);
    close_slot(g, true);
}

// The slot that holds the group's files: the one already open, or a free
// one, or the one used longest ago, closed first.
OPEN_GROUP* slot_for(ACTIVE* gp) {
    OPEN_GROUP* pick = &groups[0];
    for (OPEN_GROUP& g : groups) {
        if (g.gp == gp) return &g;
        if (pick->gp && (!g.gp || g.used < pick->used)) pick = &g;
    }
    if (pick->gp) make_room(*pick);
    return open_slot(*pick, gp) ? pick : nullptr;
}

// Appends the collected article to the current group's text file: the
// waiting bytes of OutBuff, or in file mode the whole spool file.
void append_article() {
    long n;
    if (use_file) {
        flush_to_spool("can't write to spool file, errno %d");
        if (pf_flush(spool) != 0) errormsgf("can't write to spool file, errno %d", errno);
        n = copy_file(cur->text, spool);
    } else {
        n = static_cast<long>(waiting_bytes());
        if (pf_write(OutBuff, static_cast<size_t>(n), cur->text) != static_cast<size_t>(n))
            text_failed(news);
    }
    cur->text_end += static_cast<int32_t>(n);
}

} // namespace

ACTIVE* current_group() {
    return cur ? cur->gp : nullptr;
}

// Makes gp the current group, after the articles of the one before were
// counted; false when the group's files cannot be opened (no group is
// current then).
bool make_current(ACTIVE* gp) {
    commit_group();
    cur = slot_for(gp);
    if (!cur) return false;
    cur->used = ++uses;
    return true;
}

// Stores the collected article as the next article of the current group:
// its bytes go to the text file, hi_num is raised and its index line waits
// for the next commit_group.
void store_copy(int32_t stamp) {
    char line[INDEX_LINE_MAX + 1];
    int n = format_index_line(line, cur->text_end, cur->gp->hi_num + 1, stamp, subj);
    if (n < 0) {
        errno = EFBIG; // the text file or the numbers outgrew the index columns
        index_failed(news);
    }
    if (pending + static_cast<size_t>(n) > sizeof pending_lines) commit_group();
    append_article();
    cur->gp->hi_num++;
    std::memcpy(pending_lines + pending, line, static_cast<size_t>(n));
    pending += static_cast<size_t>(n);
}

// Writes the index lines of the articles stored in the current group since
// its last commit behind the ones before; they count once commit_counts
// has run.
void commit_group() {
    if (!cur || !pending) return;
    if (pf_write(pending_lines, pending, cur->nidx) != pending) index_failed(news);
    pending = 0;
}

// Makes the articles stored in the batch count. The write order:
//   1. the current group's waiting index lines are written;
//   2. the text and index file of every open group with new articles, and
//      the history file, are synced: their bytes are on the disk (a group
//      whose files were closed on the way had them synced then);
//   3. the groups' entries in the active file are rewritten and synced:
//      the articles count from here.
// A stop before step 3 leaves the groups' numbers as they were, and text
// and index lines behind the counted articles, which no reader takes; the
// index lines come off again (undo_commit, or the recovery step of the
// next program that writes the group, when killed), and the text too
// before anything is appended. The batch is still in place and its next
// run stores those articles again.
void commit_counts() {
    commit_group();
    std::vector<PFILE*> files;
    for (OPEN_GROUP& g : groups)
        if (g.gp && uncounted(touched_entry(g.gp, g.index_path))) {
            files.push_back(g.text);
            files.push_back(g.nidx);
        }
    std::vector<ACTIVE*> counted;
    for (const TOUCHED& t : touched)
        if (uncounted(t)) counted.push_back(t.gp);
    if (counted.empty()) return;
    if (PFILE* history = hist_file()) files.push_back(history);
    if (pf_sync_all(files.data(), files.size()) != 0) text_failed(counted[0]->group);
    update_active_entries(counted.data(), counted.size());
    for (TOUCHED& t : touched) t.counted_hi = t.gp->hi_num;
}

// After a stop before the counts reached the active file: cuts the index
// of every group the batch stored in back to the lines that the active
// file counts.
void undo_commit() {
    for (OPEN_GROUP& g : groups)
        if (g.gp) close_slot(g, false);
    for (const TOUCHED& t : touched) {
        if (!uncounted(t)) continue;
        refresh_group_numbers(t.gp); // as far as they reached the disk
        cut_uncounted_lines(t.gp, t.index_path.c_str());
    }
    touched.clear();
}

// Commits the current group and closes every group's files; a write that
// did not reach the system ends the run.
void close_group_files() {
    commit_counts();
    cur = nullptr;
    for (OPEN_GROUP& g : groups) close_slot(g, true);
    news[0] = 0;
    looked.clear(); // the next batch looks at the groups again
    touched.clear();
}

// Closes every group's files without a commit and without looking at the
// results (after a failure); what was not counted stays uncounted.
void drop_group_files() {
    cur = nullptr;
    for (OPEN_GROUP& g : groups) close_slot(g, false);
    pending = 0;
    news[0] = 0;
    looked.clear();
    touched.clear();
}

void forget_groups() {
    drop_group_files();
    looked.clear();
}
