// Storing the spooled article in each group that its "Newsgroups:" line
// names and the active list knows, or in "junk" when none does.
#include "zadaror.h"

#include "newsstore/newsstore.h"
#include "platform/fatal.h"
#include "platform/output.h"
#include "platform/truncate.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char NAME_SEPARATORS[] = " \r\n,:";

// One copy of an article on its way into a group: what to give back when
// the run stops before the copy is complete.
struct PENDING {
    ACTIVE* group = nullptr;
    std::string text_path;
    long text_end = -1;
    PFILE* text = nullptr;
    std::string index_path;
    long index_end = -1;
    PFILE* index = nullptr;
};
PENDING pending;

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

void close_or_fail(PFILE*& f, const std::string& path) {
    if (pf_close(release(f)) != 0) write_failed(path.c_str());
}

void append_text() {
    copy_spool_to(pending.text, pending.text_path);
    if (pf_puts(ARTICLE_END, pending.text) != 0) write_failed(pending.text_path.c_str());
    close_or_fail(pending.text, pending.text_path);
}

void append_index_line(const char* name) {
    pending.index = open_index_file(name);
    pending.index_end = pf_tell(pending.index);
    errno = EFBIG; // the reason when the offset no longer fits the index line
    if (!write_index_line(pending.index, static_cast<int32_t>(pending.text_end),
                          pending.group->hi_num, batch_stamp, subj))
        write_failed(pending.index_path.c_str());
    close_or_fail(pending.index, pending.index_path);
}

// Stores the article in one group. Order:
//   1. open_out_file takes the article's number: hi_num + 1 is written to
//      the active file;
//   2. the article and its end go to the text file, which is closed;
//   3. the index line goes to the index file; the copy counts once that
//      file is closed.
// Should the run stop between 1 and 3, undo_unfinished_store cuts both
// files back and gives the number back. False for a group the active list
// does not know.
bool store_in_group(const char* name) {
    PFILE* text = open_out_file(name);
    if (!text) return false;
    pending.group = find_news_group(name);
    pending.text = text;
    pending.text_path = group_text_path(pending.group);
    pending.text_end = pf_tell(text);
    pending.index_path = group_index_path(pending.group);
    append_text();
    append_index_line(name);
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
    plat_truncate(undo.text_path.c_str(), undo.text_end);
    if (undo.index_end >= 0) plat_truncate(undo.index_path.c_str(), undo.index_end);
    undo.group->hi_num--;
    if (!try_update_active_entry(undo.group))
        err_printf("active file update failed for %s\n"
                   "zadaror: %s keeps the number of an article it does not hold; "
                   "grpheal %s mends it\n",
                   undo.group->group, undo.group->group, undo.group->group);
}
