// Storing the spooled article in each group that its "Newsgroups:" line
// names and the active list knows, or in "junk" when none does. The copies
// go to the groups uncounted; the article's commit (split.cpp) counts them.
#include "zadaror.h"

#include "newsstore/newsstore.h"
#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace zadaror {

namespace {

constexpr char NAME_SEPARATORS[] = " \r\n,:";

// The copy being written: its files are closed by the fatal hook before
// the groups are cut back.
APPENDED_COPY copy;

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

// Stores the article in one group, uncounted: append_copy appends its
// text, then its index line, each synced, and the batch's filing notes
// where the group's uncounted copies begin (before the first write) and
// end. The copy counts at the article's commit; should the run stop
// before, undo_unfinished_store cuts both files back. False for a group
// the active list does not know.
bool store_in_group(const char* name) {
    ACTIVE* gp = find_news_group(name);
    if (!gp) return false;
    std::string text_path = group_text_path(gp);
    std::string index_path = group_index_path(gp);
    check_files_once(gp, text_path, index_path);
    auto write_text = [&](PFILE* text) {
        filing_touch(gp, pf_tell(text), plat_file_size(index_path.c_str()));
        copy_spool_to(text, text_path);
        return true;
    };
    if (!append_copy(gp, batch_stamp, subj, write_text, &copy)) write_failed(copy.failed.c_str());
    filing_copy(gp, copy.index_end, copy.line, copy.length, copy.text_bytes);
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
    close_copy_files(&copy);
    filing_undo();
}

} // namespace zadaror
