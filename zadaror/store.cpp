// Storing the spooled article in each group that its "Newsgroups:" line
// names and the active list knows, or in "junk" when none does.
#include "zadaror.h"

#include "newsstore/newsstore.h"
#include "platform/fatal.h"
#include "platform/output.h"
#include "platform/truncate.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr char NAME_SEPARATORS[] = " \r\n,:";

// One copy of an article on its way into a group: what to take back when
// the run stops before the copy counts.
struct PENDING {
    ACTIVE* group = nullptr;
    std::string text_path;
    long text_end = -1;
    PFILE* text = nullptr;
    std::string index_path;
    long index_end = -1;
    PFILE* index = nullptr;
    int32_t number = 0; // the copy's number
};
PENDING pending;

// The groups the recovery step ran on in this batch.
std::set<const ACTIVE*> recovered;

// Runs the recovery step on the group at its first copy of the batch (the
// newsbase lock is held for the batch): what a stopped program left is
// finished or taken off before anything is appended.
void recover_once(ACTIVE* group) {
    if (!recovered.insert(group).second) return;
    GROUP_RECOVERY done = recover_group(group);
    if (done.rewrite_finished)
        err_printf("zadaror: finished the stopped rewrite of %s\n", group->group);
    if (done.index_cut || done.text_cut)
        err_printf("zadaror: cut %ld bytes of uncounted index lines and %ld of uncounted text off "
                   "%s\n",
                   done.index_cut, done.text_cut, group->group);
}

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

PFILE* release(PFILE*& f) {
    PFILE* g = f;
    f = nullptr;
    return g;
}

void sync_and_close(PFILE*& f, const std::string& path) {
    if (pf_sync(f) != 0) write_failed(path.c_str());
    if (pf_close(release(f)) != 0) write_failed(path.c_str());
}

void append_text() {
    copy_spool_to(pending.text, pending.text_path);
    if (pf_puts(ARTICLE_END, pending.text) != 0) write_failed(pending.text_path.c_str());
    sync_and_close(pending.text, pending.text_path);
}

void append_index_line(const char* name) {
    pending.index = open_index_file(name);
    pending.index_end = pf_tell(pending.index);
    errno = EFBIG; // the reason when the offset no longer fits the index line
    if (!write_index_line(pending.index, static_cast<int32_t>(pending.text_end),
                          pending.group->hi_num + 1, batch_stamp, subj))
        write_failed(pending.index_path.c_str());
    sync_and_close(pending.index, pending.index_path);
}

// Stores the article in one group, in hand of the newsbase lock. Order:
//   1. the article and its end go to the text file, which is synced and
//      closed;
//   2. its index line (number hi_num + 1) goes to the index file, which is
//      synced and closed;
//   3. hi_num + 1 goes to the active file (synced): the copy counts from
//      here.
// Should the run stop before 3, undo_unfinished_store cuts both files back
// (and when killed, the recovery step of the next program that writes the
// group does). False for a group the active list does not know.
bool store_in_group(const char* name) {
    ACTIVE* group = find_news_group(name);
    if (!group) return false;
    recover_once(group);
    pending.group = group;
    pending.text_path = group_text_path(group);
    pending.index_path = group_index_path(group);
    pending.number = group->hi_num + 1;
    pending.text = open_out_file(name);
    pending.text_end = pf_tell(pending.text);
    append_text();
    append_index_line(name);
    group->hi_num++;
    update_active_entry(group);
    pending = PENDING{};
    return true;
}

} // namespace

void store_article() {
    bool posted = false;
    for (const std::string& name : group_names(newsgroups))
        if (store_in_group(name.c_str())) posted = true;
    if (!posted && !store_in_group("junk")) fatal_exit(255, "\njunk group *must* exist!");
}

void undo_unfinished_store() {
    if (!pending.group) return;
    PENDING undo = pending;
    pending = PENDING{};
    if (undo.text) pf_close(undo.text);
    if (undo.index) pf_close(undo.index);
    refresh_group_numbers(undo.group);             // as far as they reached the disk
    if (undo.group->hi_num >= undo.number) return; // the copy counts
    plat_truncate(undo.text_path.c_str(), undo.text_end);
    if (undo.index_end >= 0) plat_truncate(undo.index_path.c_str(), undo.index_end);
}

void forget_recovered_groups() {
    recovered.clear();
}
