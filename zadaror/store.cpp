// Storing the spooled article in each group that its "Newsgroups:" line
// names and the active list knows, or in "junk" when none does. The copies
// go to the groups uncounted; the article's commit (split.cpp) counts them.
#include "zadaror.h"

#include "newsstore/newsstore.h"
#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace zadaror {

namespace {

constexpr char NAME_SEPARATORS[] = " \r\n,:";

// The files of the copy being written: closed by the fatal hook before the
// groups are cut back.
PFILE* open_text = nullptr;
PFILE* open_index = nullptr;

// The names of the "Newsgroups:" line, without the header's own name.
std::vector<std::string> group_names(const char* line) {
    std::vector<std::string> names;
    const char* p = line;
    while (*p) {
        p += std::strspn(p, NAME_SEPARATORS);
        size_t n = std::strcspn(p, NAME_SEPARATORS);
        if (n) names.emplace_back(p, n);
        p += n;
    }
    if (!names.empty()) names.erase(names.begin());
    return names;
}

// The copy's file goes to the disk and is closed (the article's commit
// counts only what is on the disk).
void close_or_fail(PFILE*& f, const std::string& path) {
    PFILE* g = f;
    f = nullptr;
    bool synced = pf_sync(g) == 0;
    if (pf_close(g) != 0 || !synced) write_failed(path.c_str());
}

void report_cut(long cut, const char* what, const std::string& path) {
    if (cut < 0) write_failed(path.c_str());
    if (cut > 0)
        out_printf("zadaror: cut %ld bytes of uncounted %s off %s\n", cut, what, path.c_str());
}

// The groups the recovery step ran on in this batch.
std::set<const ACTIVE*> recovered;

// At the group's first copy in the batch (the newsbase lock is held for
// the batch): the news store's recovery step finishes a rewrite that a
// stopped program left, and what a stopped writer left behind the counted
// articles comes off.
void check_files_once(ACTIVE* gp, const std::string& text_path, const std::string& index_path) {
    if (!recovered.insert(gp).second) return;
    GROUP_RECOVERY done = recover_group(gp);
    if (done.rewrite_finished)
        out_printf("zadaror: finished the stopped rewrite of %s\n", gp->group);
    report_cut(done.index_cut, "lines", index_path);
    report_cut(done.text_cut, "text", text_path);
}

// Appends the index line of the copy at offset, numbered hi_num + 1; gives
// the line's length (its bytes in line) and where it ends.
long append_index_line(const char* name, const std::string& path, long offset, char* line,
                       int* length) {
    ACTIVE* gp = find_news_group(name);
    open_index = open_index_file(name);
    *length =
        format_index_line(line, static_cast<int32_t>(offset), gp->hi_num + 1, batch_stamp, subj);
    errno = EFBIG; // the reason when the offset no longer fits the index line
    if (*length < 0) write_failed(path.c_str());
    if (pf_write(line, static_cast<size_t>(*length), open_index) != static_cast<size_t>(*length))
        write_failed(path.c_str());
    long end = pf_tell(open_index);
    close_or_fail(open_index, path);
    return end;
}

// Stores the article in one group, uncounted. Order:
//   1. the article and its end go to the text file, which is closed;
//   2. the index line goes to the index file, which is closed.
// The copy counts at the article's commit; should the run stop before,
// undo_unfinished_store cuts both files back. False for a group the
// active list does not know.
bool store_in_group(const char* name) {
    ACTIVE* gp = find_news_group(name);
    if (!gp) return false;
    std::string text_path = group_text_path(gp);
    std::string index_path = group_index_path(gp);
    check_files_once(gp, text_path, index_path);
    open_text = open_text_file(name);
    long offset = pf_tell(open_text);
    filing_touch(gp, offset, plat_file_size(index_path.c_str()));
    copy_spool_to(open_text, text_path);
    if (pf_puts(ARTICLE_END, open_text) != 0) write_failed(text_path.c_str());
    long bytes = pf_tell(open_text) - offset;
    close_or_fail(open_text, text_path);
    char line[INDEX_LINE_MAX + 1];
    int length = 0;
    long end = append_index_line(name, index_path, offset, line, &length);
    gp->hi_num++;
    filing_copy(gp, end, line, length, bytes);
    return true;
}

} // namespace

void store_article() {
    bool posted = false;
    for (const std::string& name : group_names(newsgroups))
        if (store_in_group(name.c_str())) posted = true;
    if (!posted && !store_in_group("junk"))
        fatal_exit(255,
                   "\njunk group *must* exist! (no group junk in %s; wrenfeld-site add-group "
                   "junk adds it)",
                   host_path((std::string(my_stuff.news_dir) + "active").c_str()).c_str());
}

void forget_recovered_groups() {
    recovered.clear();
}

void undo_unfinished_store() {
    if (open_text) pf_close(open_text);
    if (open_index) pf_close(open_index);
    open_text = open_index = nullptr;
    filing_undo();
}

} // namespace zadaror
