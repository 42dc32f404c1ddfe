// The newsgroups an article names, and the current group: its open text
// and index files (kept open while consecutive articles go to it) and the
// articles stored in it that are not yet counted in the active file.
#include "karto/karto.h"

#include "platform/truncate.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t TEXT_BUFFER = 1 << 16;

char text_buffer[TEXT_BUFFER];
ACTIVE* current = nullptr;              // the group whose files are open
int32_t text_end = 0;                   // where its next article begins
std::string index_path;                 // its index file
long index_end = 0;                     // the index's counted part
bool committing = false;                // index lines written, not yet counted
char pending_lines[PENDING_INDEX_SIZE]; // its index lines not yet written
size_t pending = 0;

std::string folded(const char* s) {
    std::string key = s;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// The active list by folded name: the first group of each name.
const std::unordered_map<std::string, ACTIVE*>& group_table() {
    static std::unordered_map<std::string, ACTIVE*> table;
    static bool built = false;
    if (!built) {
        for (ACTIVE* a = head; a; a = a->next) table.emplace(folded(a->group), a);
        built = true;
    }
    return table;
}

std::string text_path(const ACTIVE* gp) {
    return std::string(my_stuff.news_dir) + "newsbase\\" + gp->gp_file;
}

[[noreturn]] void text_failed() {
    errormsgf("can't write to newsbase, base %s, errno %d", news, errno);
}
[[noreturn]] void index_failed() {
    errormsgf("can't write to newsbase idx, base %s, errno %d", news, errno);
}

// Appends the collected article to the text file: the waiting bytes of
// OutBuff, or in file mode the whole spool file.
void append_article() {
    long n;
    if (use_file) {
        flush_to_spool("can't write to spool file, errno %d");
        if (pf_flush(spool) != 0) errormsgf("can't write to spool file, errno %d", errno);
        n = copy_file(text, spool);
    } else {
        n = static_cast<long>(waiting_bytes());
        if (pf_write(OutBuff, static_cast<size_t>(n), text) != static_cast<size_t>(n))
            text_failed();
    }
    text_end += static_cast<int32_t>(n);
}

// Looks at the group's index once per run, at its first opening.
void check_index_once(const ACTIVE* gp, const std::string& index_path) {
    static std::vector<bool> looked;
    size_t at = static_cast<size_t>(gp->index);
    if (at >= looked.size()) looked.resize(at + 1, false);
    if (looked[at]) return;
    looked[at] = true;
    cut_uncounted_lines(gp, index_path.c_str());
}

} // namespace

// The first group of the active list whose name equals p, letter case
// ignored; none when there is no such group (no fall-back to "junk").
ACTIVE* find_group(const char* p) {
    const auto& table = group_table();
    auto it = table.find(folded(p));
    return it == table.end() ? nullptr : it->second;
}

ACTIVE* current_group() {
    return current;
}

// Opens the group's text and index file at their ends, neither created,
// and makes it the current group. False, after a message and with both
// closed, when either cannot be opened.
bool open_group_files(ACTIVE* gp) {
    std::string path = text_path(gp);
    index_path = path + INDEX_SUFFIX;
    check_index_once(gp, index_path);
    text = pf_open(path.c_str(), "r+b");
    int err = errno;
    nidx = pf_open(index_path.c_str(), "r+b");
    if (!nidx) err = errno;
    if (!text || !nidx) {
        messagef("couldn't open newsbase files, nidx: %d, text: %d, errno %d", nidx ? 1 : -1,
                 text ? 1 : -1, err);
        drop_group_files();
        return false;
    }
    pf_setbuf(text, text_buffer, sizeof text_buffer);
    pf_seek(text, 0, PF_SEEK_END);
    pf_seek(nidx, 0, PF_SEEK_END);
    text_end = static_cast<int32_t>(pf_tell(text));
    index_end = pf_tell(nidx);
    current = gp;
    return true;
}

// Stores the collected article as the next article of the current group:
// its bytes go to the text file, hi_num is raised and its index line waits
// for the next commit_group.
void store_copy(int32_t stamp) {
    char line[INDEX_LINE_MAX + 1];
    int n = format_index_line(line, text_end, current->hi_num + 1, stamp, subj);
    if (n < 0) {
        errno = EFBIG; // the text file or the numbers outgrew the index columns
        index_failed();
    }
    if (pending + static_cast<size_t>(n) > sizeof pending_lines) commit_group();
    append_article();
    current->hi_num++;
    std::memcpy(pending_lines + pending, line, static_cast<size_t>(n));
    pending += static_cast<size_t>(n);
}

// Makes the articles stored since the last commit count. The write order:
//   1. the text file's buffered bytes are handed to the system;
//   2. the waiting index lines are written behind them;
//   3. the group's entry in the active file is rewritten: the articles
//      count from here.
// A stop before step 3 leaves the group's numbers as they were and text
// beyond its last indexed article, which no reader takes; index lines of
// step 2 come off again (undo_commit, or the next run when killed). The
// batch is still in place and its next run stores those articles again.
void commit_group() {
    if (!current || !pending) return;
    if (pf_flush(text) != 0) text_failed();
    committing = true;
    if (pf_write(pending_lines, pending, nidx) != pending || pf_flush(nidx) != 0) index_failed();
    update_active_entry(current);
    committing = false;
    index_end += static_cast<long>(pending);
    pending = 0;
}

// After a stop inside commit_group: cuts the index back to the lines that
// the active file counts.
void undo_commit() {
    if (!committing) return;
    committing = false;
    if (nidx) pf_close(nidx);
    nidx = nullptr;
    plat_truncate(index_path.c_str(), index_end);
}

// Commits and closes the current group's files; a write that did not
// reach the system ends the run.
void close_group_files() {
    commit_group();
    int text_rc = text ? pf_close(text) : 0;
    text = nullptr;
    if (text_rc != 0) text_failed();
    int index_rc = nidx ? pf_close(nidx) : 0;
    nidx = nullptr;
    if (index_rc != 0) index_failed();
    drop_group_files();
}

// Closes the group's files without a commit and without looking at the
// result (after a failure, or when a second file could not be opened).
void drop_group_files() {
    if (text) pf_close(text);
    if (nidx) pf_close(nidx);
    text = nidx = nullptr;
    current = nullptr;
    pending = 0;
    news[0] = 0;
}
