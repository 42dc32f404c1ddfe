// Storing one collected article: a copy in every group of its Newsgroups
// line that the active list knows and that takes it, in "junk" when none
// does, and its history record.
#include "karto/karto.h"

#include "platform/dos_path.h"
#include "platform/output.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace karto {

namespace {

// The names of a Newsgroups line, taken one by one.
class NAME_LIST {
  public:
    explicit NAME_LIST(const char* line) { copy_text(copy_, line, sizeof copy_); }
    const char* take() {
        p_ += std::strspn(p_, separ);
        if (!*p_) return nullptr;
        const char* start = p_;
        p_ += std::strcspn(p_, separ);
        if (*p_) *p_++ = 0;
        return start;
    }

  private:
    char copy_[LINE_SIZE];
    char* p_ = copy_;
};

// Whether the group under the name p takes a copy of the article, made
// the current group; not when the name is unknown, or the group's files
// cannot be opened, or it is full.
TAKES group_for(const char* p) {
    ACTIVE* gp = output.news[0] && text_compare_nocase(p, output.news) == 0 ? current_group()
                                                                            : find_group(p);
    if (!gp) return TAKES::UNKNOWN;
    TAKES takes = make_current(gp);
    if (takes == TAKES::YES)
        copy_text(output.news, p, sizeof output.news);
    else
        output.news[0] = 0;
    return takes;
}

// "junk" is needed and cannot take the article: it is not in the active
// file, or its files cannot be opened (said just before).
[[noreturn]] void junk_missing() {
    if (find_group("junk"))
        errormsg("there must be a junk file! (junk is in the active file but its files cannot be "
                 "opened; wrenfeld-site check --heal mends them)");
    errormsgf("there must be a junk file! (no group junk in %s; wrenfeld-site add-group junk "
              "adds it)",
              host_path((std::string(my_stuff.news_dir) + "active").c_str()).c_str());
}

bool is_junk(const char* p) {
    return text_compare_nocase(p, "junk") == 0;
}

// Stores the article in the groups of newsgroups, in their order. Names
// the active list does not know, groups whose files cannot be opened and
// full groups are passed over; when no copy was stored the article goes to
// "junk", which must be there and take it. Gives the names of the known
// groups passed over.
std::vector<std::string> store_in_groups(int32_t stamp) {
    NAME_LIST names(header.newsgroups);
    names.take(); // the header's own name
    const char* p = names.take();
    bool posted = false, fallback = false;
    std::vector<std::string> passed_over;
    while (p) {
        TAKES takes = group_for(p);
        if (takes == TAKES::YES) {
            store_copy(stamp);
            posted = true;
        } else if (fallback && takes == TAKES::FULL) {
            errormsg("group junk is full: run expire");
        } else if (is_junk(p) && (fallback || !find_group(p))) {
            junk_missing();
        } else if (takes != TAKES::UNKNOWN) {
            passed_over.emplace_back(p);
        }
        p = names.take();
        if (!p && !posted) {
            p = "junk";
            fallback = true;
        }
    }
    return passed_over;
}

// The newsgroup list for the history record: a known group that took no
// copy is left out, so that the record names only copies that exist.
void history_list(const std::vector<std::string>& passed_over, char (&nglist)[LINE_SIZE]) {
    const char* list = std::strlen(header.newsgroups) > 11 ? header.newsgroups + 11 : "";
    if (passed_over.empty()) {
        copy_text(nglist, list, sizeof nglist);
        return;
    }
    std::string kept;
    NAME_LIST names(list);
    for (const char* p = names.take(); p; p = names.take())
        if (std::find(passed_over.begin(), passed_over.end(), p) == passed_over.end())
            kept += std::string(kept.empty() ? "" : ",") + p;
    copy_text(nglist, kept.c_str(), sizeof nglist);
}

} // namespace

void store_article(int32_t stamp) {
    stripblank(header.newsgroups);
    char nglist[LINE_SIZE];
    history_list(store_in_groups(stamp), nglist);
    add_hist_record(header.msgid, nglist);
    if (output.spool) remove_spool();
}

} // namespace karto
