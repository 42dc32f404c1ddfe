// Filing a batch so that, stopped at any moment and run again, the
// unpacker leaves what one whole run leaves: copies go to their groups
// uncounted, and a commit makes all of them count at once; the batch's
// progress record, renamed into place, is the commit point and tells the
// next run how far the batch had come.
#include "newsstore/history/history_file.h"
#include "newsstore/newsstore.h"

#include "platform/filesys.h"
#include "platform/truncate.h"

#include <string>
#include <vector>
#include <zlib.h>

namespace {

// Uncounted text that makes a commit due: a stop loses at most this much
// work (it is done again), and the groups' new articles show in steps.
constexpr long COMMIT_BYTES = 16L << 20;

// A group with uncounted copies: where its counted part ends, and its last
// uncounted index line.
struct DIRTY {
    ACTIVE* gp = nullptr;
    int32_t counted = 0;
    long text_end = 0;
    long index_end = 0;
    long last_end = 0;
    int last_length = 0;
    uint32_t last_check = 0;
};

struct FILING {
    bool open = false;
    std::string batch;
    int32_t stamp = 0;
    BATCH_STATE done; // as the last commit left it
    std::vector<DIRTY> dirty;
    std::vector<size_t> place; // by the group's index: its place in dirty + 1, 0 when none
    long uncounted = 0;
    bool committing = false; // step 3 of a commit under way
};

FILING filing;

uint32_t check_of(const void* bytes, size_t n) {
    return static_cast<uint32_t>(crc32(0, static_cast<const Bytef*>(bytes), static_cast<uInt>(n)));
}

DIRTY* dirty_of(const ACTIVE* gp) {
    size_t at = static_cast<size_t>(gp->index);
    return at < filing.place.size() && filing.place[at] ? &filing.dirty[filing.place[at] - 1]
                                                        : nullptr;
}

BATCH_PROGRESS progress(bool is_filing, const BATCH_STATE& before, const BATCH_STATE& after) {
    BATCH_PROGRESS p;
    p.filing = is_filing;
    p.stamp = filing.stamp;
    p.before = before;
    p.after = after;
    return p;
}

void forget_dirty() {
    filing.dirty.clear();
    filing.place.clear();
    filing.uncounted = 0;
}

// ---------------------------------------------------------------- recovery

// Whether the commit's last index line of the group is where it was written.
bool line_in_place(const ACTIVE* gp, const GROUP_COMMIT& c) {
    if (c.line_length <= 0 || c.line_length > INDEX_LINE_MAX || c.index_end < c.line_length)
        return false;
    PFILE* f = pf_open(group_index_path(gp).c_str(), "rb");
    if (!f) return false;
    char line[INDEX_LINE_MAX];
    size_t n = static_cast<size_t>(c.line_length);
    bool read =
        pf_seek(f, c.index_end - c.line_length, PF_SEEK_SET) == 0 && pf_read(line, n, f) == n;
    pf_close(f);
    return read && check_of(line, n) == c.line_check;
}

// The state a recorded commit left: after it, when every group counts its
// copies or can be made to (its active entry was not rewritten yet, and its
// index lines are in place); else before it (a group lost what it was to
// count), which may leave copies twice where they did count.
BATCH_STATE settle_commits(const BATCH_PROGRESS& p, std::string* note) {
    std::vector<std::pair<ACTIVE*, int32_t>> forward;
    bool lost = false;
    for (const GROUP_COMMIT& c : p.commits) {
        ACTIVE* gp = find_group(c.group.c_str());
        bool in_place = gp && line_in_place(gp, c);
        if (in_place && gp->hi_num >= c.number) continue;
        if (in_place && gp->hi_num == c.counted)
            forward.emplace_back(gp, c.number);
        else
            lost = true;
    }
    if (lost) {
        *note = "the groups no longer hold what its last commit counted: articles of it may be "
                "stored twice";
        return p.before;
    }
    for (auto& [gp, number] : forward) {
        gp->hi_num = number;
        update_active_entry(gp);
    }
    return p.after;
}

} // namespace

bool finish_recorded_commit(ACTIVE* group) {
    std::string dir = my_stuff.incoming_dir;
    if (dir.empty()) return false;
    constexpr char SUFFIX[] = ".progress";
    for (const std::string& name : plat_find_dot_files((dir + ".*").c_str())) {
        if (name.size() <= sizeof SUFFIX || name.compare(name.size() - 9, 9, SUFFIX) != 0) continue;
        BATCH_PROGRESS p;
        std::string batch = dir + name.substr(1, name.size() - 10);
        if (!read_progress(batch.c_str(), &p) || !p.filing) continue;
        for (const GROUP_COMMIT& c : p.commits) {
            if (c.group != group->group || group->hi_num != c.counted || !line_in_place(group, c))
                continue;
            group->hi_num = c.number;
            update_active_entry(group);
            return true;
        }
    }
    return false;
}

RECOVERY recover_batch(const char* batch) {
    RECOVERY r;
    BATCH_PROGRESS p;
    if (!read_progress(batch, &p)) {
        if (plat_exists(progress_path(batch).c_str())) {
            r.note = "its progress record cannot be read: it is filed from its first article";
            remove_progress(batch);
        }
        return r;
    }
    r.stamp = p.stamp;
    if (!p.filing) {
        r.state = p.after;
        return r;
    }
    r.state = settle_commits(p, &r.note);
    if (r.state.history_end >= 0 && !cut_hist_file(r.state.history_end, r.state.history_check))
        r.note += std::string(r.note.empty() ? "" : "; ") +
                  "the history changed since its last commit: records of its uncounted "
                  "articles stay";
    filing.stamp = p.stamp;
    r.failed = !write_progress(batch, progress(false, r.state, r.state));
    return r;
}

// -------------------------------------------------------------------- filing

bool filing_begin(const char* batch, int32_t stamp, const BATCH_STATE& from) {
    filing = FILING{};
    filing.open = true;
    filing.batch = batch;
    filing.stamp = stamp;
    filing.done = from;
    if (!hist_file_end(&filing.done.history_end, &filing.done.history_check))
        filing.done.history_end = -1;
    return write_progress(batch, progress(true, filing.done, filing.done));
}

void filing_touch(ACTIVE* gp, long text_end, long index_end) {
    if (dirty_of(gp)) return;
    size_t at = static_cast<size_t>(gp->index);
    if (at >= filing.place.size()) filing.place.resize(at + 1, 0);
    DIRTY d;
    d.gp = gp;
    d.counted = gp->hi_num;
    d.text_end = text_end;
    d.index_end = d.last_end = index_end;
    filing.dirty.push_back(d);
    filing.place[at] = filing.dirty.size();
}

void filing_copy(ACTIVE* gp, long index_end, const char* line, int length, long text_bytes) {
    DIRTY* d = dirty_of(gp);
    if (!d) return;
    d->last_end = index_end;
    d->last_length = length;
    d->last_check = check_of(line, static_cast<size_t>(length));
    filing.uncounted += text_bytes;
}

bool filing_due() {
    return filing.uncounted >= COMMIT_BYTES;
}

bool filing_commit(const BATCH_STATE& now) {
    BATCH_STATE next = now;
    if (!hist_file_end(&next.history_end, &next.history_check)) next.history_end = -1;
    sync_hist_file();
    BATCH_PROGRESS p = progress(true, filing.done, next);
    for (const DIRTY& d : filing.dirty)
        p.commits.push_back(GROUP_COMMIT{d.gp->group, d.counted, d.gp->hi_num, d.last_end,
                                         d.last_length, d.last_check});
    if (!write_progress(filing.batch.c_str(), p)) return false;
    filing.committing = true;
    std::vector<ACTIVE*> counted;
    for (const DIRTY& d : filing.dirty) counted.push_back(d.gp);
    update_active_entries(counted.data(), counted.size());
    filing.committing = false;
    forget_dirty();
    filing.done = next;
    return true;
}

bool filing_rest(const BATCH_STATE& now) {
    if (!filing.dirty.empty() && !filing_commit(now)) return false;
    filing.done.articles = now.articles;
    filing.done.offset = now.offset;
    filing.done.last_id = now.last_id;
    return write_progress(filing.batch.c_str(), progress(false, filing.done, filing.done));
}

void filing_end() {
    remove_progress(filing.batch.c_str());
    filing = FILING{};
}

void filing_undo() {
    if (!filing.open) return;
    bool undone = true;
    for (DIRTY& d : filing.dirty) {
        d.gp->hi_num = d.counted;
        if (filing.committing && !try_update_active_entry(d.gp)) undone = false;
        if (plat_truncate(group_text_path(d.gp).c_str(), d.text_end) != 0) undone = false;
        if (d.index_end >= 0 && plat_truncate(group_index_path(d.gp).c_str(), d.index_end) != 0)
            undone = false;
    }
    if (filing.committing && undone)
        write_progress(filing.batch.c_str(), progress(true, filing.done, filing.done));
    // the records of the articles that no longer count
    if (hist) pf_close(hist);
    hist = nullptr;
    if (filing.done.history_end >= 0)
        cut_hist_file(filing.done.history_end, filing.done.history_check);
    forget_dirty();
    filing = FILING{};
}
