// The groups' open files. Within a batch up to OPEN_GROUPS groups keep
// their text and index files open, so that a feed that goes back and forth
// between groups does not open them again for every article. One of them,
// the current group, takes the articles. Copies go to the files uncounted:
// a group's index lines wait in memory until its files are closed or a
// commit, and commit_groups counts every uncounted copy of the batch at
// once (the filing of newsstore, with the batch's progress record). A
// group's files are synced before they are closed or counted, when they
// hold copies the disk may not have yet.
#include "karto/karto.h"

#include "platform/dos_path.h"
#include "platform/output.h"

#include "platform/filesys.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace karto {

namespace {

constexpr int OPEN_GROUPS = 16;
constexpr size_t TEXT_BUFFER = 1 << 15;

struct OPEN_GROUP {
    ACTIVE* gp = nullptr; // none: the slot is free
    PFILE* text = nullptr;
    PFILE* nidx = nullptr;
    int32_t text_end = 0;   // where the group's next article begins
    long index_end = 0;     // the index's length with the waiting lines
    size_t pending = 0;     // the waiting lines' bytes
    bool unsynced = false;  // copies went to the files since they were last synced
    unsigned long used = 0; // when it last became current
    std::string index_path;
    char pending_lines[PENDING_INDEX_SIZE];
    char text_buffer[TEXT_BUFFER];
};

OPEN_GROUP groups[OPEN_GROUPS];
OPEN_GROUP* cur = nullptr; // the current group
unsigned long uses = 0;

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

std::vector<bool> said_full; // by the groups' index: "group G is full" said in this run

void report_cut(long cut, const char* what, const std::string& path, const ACTIVE* gp) {
    std::string file = host_path(path.c_str());
    if (cut < 0)
        errormsgf("cannot cut uncounted %s off %s - errno %d (group %s)", what, file.c_str(), errno,
                  gp->group);
    if (cut > 0)
        messagef("cut %ld bytes of uncounted %s off %s (group %s)", cut, what, file.c_str(),
                 gp->group);
}

std::vector<bool> looked; // by the groups' index: the recovery step ran in this batch

// At the group's first opening in the batch (the newsbase lock is held for
// the batch): the news store's recovery step finishes a rewrite that a
// stopped program left, and what a stopped writer left behind the counted
// articles comes off.
void check_files_once(ACTIVE* gp, const std::string& text_path, const std::string& index_path) {
    size_t at = static_cast<size_t>(gp->index);
    if (at >= looked.size()) looked.resize(at + 1, false);
    if (looked[at]) return;
    looked[at] = true;
    GROUP_RECOVERY done = recover_group(gp);
    if (done.rewrite_finished) messagef("finished the stopped rewrite of %s", gp->group);
    report_cut(done.index_cut, "lines", "index " + index_path, gp);
    report_cut(done.text_cut, "text", text_path, gp);
}

// Hands the slot's waiting index lines to the system.
void write_pending(OPEN_GROUP& g) {
    if (g.pending && pf_write(g.pending_lines, g.pending, g.nidx) != g.pending)
        index_failed(g.gp->group);
    g.pending = 0;
}

// Syncs the files of the slots that hold copies the disk may not have yet
// (their waiting lines written first), together; a sync that fails ends
// the run.
void sync_slots(const std::vector<OPEN_GROUP*>& slots) {
    std::vector<PFILE*> files;
    for (OPEN_GROUP* g : slots) {
        if (!g->gp || !g->unsynced) continue;
        write_pending(*g);
        files.push_back(g->text);
        files.push_back(g->nidx);
        g->unsynced = false;
    }
    if (pf_sync_all(files.data(), files.size()) != 0)
        errormsgf("can't write to newsbase, base %s, errno %d", slots.front()->gp->group, errno);
}

// Closes a slot's files and frees it. With checked, its waiting lines are
// written first and a write that did not reach the system ends the run;
// else they are dropped (after a failure: nothing of them counts).
void close_slot(OPEN_GROUP& g, bool checked) {
    if (checked && g.gp) sync_slots({&g});
    int text_rc = g.text ? pf_close(g.text) : 0;
    int index_rc = g.nidx ? pf_close(g.nidx) : 0;
    const char* base = g.gp ? g.gp->group : "";
    g.gp = nullptr;
    g.text = g.nidx = nullptr;
    g.pending = 0;
    g.unsynced = false;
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
        const std::string& failed = g.text ? g.index_path : path;
        messagef("couldn't open newsbase files, nidx: %d, text: %d, errno %d (group %s: %s: %s%s)",
                 g.nidx ? 1 : -1, g.text ? 1 : -1, err, gp->group,
                 host_path(failed.c_str()).c_str(), plat_strerror(err),
                 err == ENOENT ? "; wrenfeld-site check --heal makes the missing files" : "");
        close_slot(g, false);
        return false;
    }
    pf_setbuf(g.text, g.text_buffer, sizeof g.text_buffer);
    g.gp = gp;
    g.text_end = static_cast<int32_t>(text_size);
    g.index_end = index_size;
    g.pending = 0;
    g.unsynced = false;
    return true;
}

// The slot that holds the group's files: the one already open, or a free
// one, or the one used longest ago, closed first.
OPEN_GROUP* slot_for(ACTIVE* gp) {
    OPEN_GROUP* pick = &groups[0];
    for (OPEN_GROUP& g : groups) {
        if (g.gp == gp) return &g;
        if (pick->gp && (!g.gp || g.used < pick->used)) pick = &g;
    }
    if (pick->gp) close_slot(*pick, true);
    return open_slot(*pick, gp) ? pick : nullptr;
}

// A group whose text has grown past the offsets an index line holds, or
// whose numbers are at their end, takes no more articles; said once a run.
bool is_full(const OPEN_GROUP& g) {
    if (g.text_end <= INDEX_FIELD_MAX && g.gp->hi_num < INDEX_FIELD_MAX) return false;
    size_t at = static_cast<size_t>(g.gp->index);
    if (at >= said_full.size()) said_full.resize(at + 1, false);
    if (!said_full[at]) messagef("group %s is full: run expire", g.gp->group);
    said_full[at] = true;
    return true;
}

// Appends the collected article to the current group's text file: the
// waiting bytes of OutBuff, or in file mode the whole spool file.
long append_article() {
    long n;
    if (output.use_file) {
        flush_to_spool("can't write to spool file, errno %d");
        if (pf_flush(output.spool) != 0) errormsgf("can't write to spool file, errno %d", errno);
        n = copy_file(cur->text, output.spool);
    } else {
        n = static_cast<long>(waiting_bytes());
        if (pf_write(output.OutBuff, static_cast<size_t>(n), cur->text) != static_cast<size_t>(n))
            text_failed(output.news);
    }
    cur->text_end += static_cast<int32_t>(n);
    return n;
}

} // namespace

ACTIVE* current_group() {
    return cur ? cur->gp : nullptr;
}

// Makes gp the current group; not when its files cannot be opened or it
// is full (no group is current then).
TAKES make_current(ACTIVE* gp) {
    cur = slot_for(gp);
    if (!cur) return TAKES::NO_FILES;
    if (is_full(*cur)) {
        cur = nullptr;
        return TAKES::FULL;
    }
    cur->used = ++uses;
    return TAKES::YES;
}

// Stores the collected article as the next article of the current group,
// uncounted: its bytes go to the text file, hi_num is raised and its index
// line waits for the group's files to be closed or the next commit.
void store_copy(int32_t stamp) {
    char line[INDEX_LINE_MAX + 1];
    int n = format_index_line(line, cur->text_end, cur->gp->hi_num + 1, stamp, header.subj);
    if (n < 0) {
        errno = EFBIG; // the text file or the numbers outgrew the index columns
        index_failed(output.news);
    }
    filing_touch(cur->gp, cur->text_end, cur->index_end);
    long bytes = append_article();
    cur->gp->hi_num++;
    if (cur->pending + static_cast<size_t>(n) > sizeof cur->pending_lines) write_pending(*cur);
    std::memcpy(cur->pending_lines + cur->pending, line, static_cast<size_t>(n));
    cur->pending += static_cast<size_t>(n);
    cur->index_end += n;
    cur->unsynced = true;
    filing_copy(cur->gp, cur->index_end, line, n, bytes);
}

// Makes every copy stored so far count (between two articles). The write
// order:
//   1. every open group's text and waiting index lines go to the system
//      and are synced, side by side (the groups closed before synced
//      theirs as they closed);
//   2. the filing's commit: the history (synced), the batch's progress
//      record (synced, the commit point), each group's entry in the
//      active file (synced).
// A stop before the progress record is renamed into place leaves the
// groups' numbers as they were, and text and index lines beyond them that
// no reader takes; the next run cuts those off before it appends and files
// the articles again from the record.
void commit_groups(const BATCH_STATE& now) {
    std::vector<OPEN_GROUP*> slots;
    for (OPEN_GROUP& g : groups) {
        if (!g.gp) continue;
        if (pf_flush(g.text) != 0) text_failed(g.gp->group);
        write_pending(g);
        if (pf_flush(g.nidx) != 0) index_failed(g.gp->group);
        slots.push_back(&g);
    }
    if (!slots.empty()) sync_slots(slots);
    if (!filing_commit(now))
        errormsgf("cannot write progress record %s - errno %d", progress_path(input.name).c_str(),
                  errno);
}

// Closes every group's files, their waiting lines written and synced
// together; a write that did not reach the system ends the run. Nothing is
// counted here. The next batch runs the recovery step on each group again.
void close_group_files() {
    cur = nullptr;
    std::vector<OPEN_GROUP*> slots;
    for (OPEN_GROUP& g : groups)
        if (g.gp) slots.push_back(&g);
    if (!slots.empty()) sync_slots(slots);
    for (OPEN_GROUP& g : groups) close_slot(g, true);
    output.news[0] = 0;
    looked.clear();
}

// Closes every group's files without looking at the results (after a
// failure); what was not counted stays uncounted.
void drop_group_files() {
    cur = nullptr;
    for (OPEN_GROUP& g : groups) close_slot(g, false);
    output.news[0] = 0;
    looked.clear();
}

void abandon_filing() {
    drop_group_files();
    filing_undo();
}

void forget_groups() {
    drop_group_files();
    said_full.clear();
}

} // namespace karto
