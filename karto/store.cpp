// Storing one collected article: a copy in every group of its Newsgroups
// line that the active list knows, in "junk" when it names none, and its
// history record.
#include "karto/karto.h"

#include "platform/dos_path.h"

#include <cstring>
#include <string>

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

// Gives the group that takes a copy of the article under the name p, made
// the current group; none when the name is unknown or the group's files
// cannot be opened.
ACTIVE* group_for(const char* p) {
    if (news[0] && text_compare_nocase(p, news) == 0) return current_group();
    ACTIVE* gp = find_group(p);
    if (!gp) return nullptr;
    if (!make_current(gp)) {
        news[0] = 0;
        return nullptr;
    }
    copy_text(news, p, sizeof news);
    return gp;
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
// the active list does not know, and groups whose files cannot be opened,
// are passed over; when no copy was stored the article goes to "junk".
void store_in_groups(int32_t stamp) {
    NAME_LIST names(newsgroups);
    names.take(); // the header's own name
    const char* p = names.take();
    bool posted = false, fallback = false;
    while (p) {
        ACTIVE* gp = group_for(p);
        if (gp) {
            store_copy(stamp);
            posted = true;
        } else if (is_junk(p) && (fallback || !find_group(p))) {
            junk_missing();
        }
        p = names.take();
        if (!p && !posted) {
            p = "junk";
            fallback = true;
        }
    }
}

} // namespace

void store_article(int32_t stamp) {
    stripblank(newsgroups);
    copy_text(nglist, std::strlen(newsgroups) > 11 ? newsgroups + 11 : "", sizeof nglist);
    store_in_groups(stamp);
    add_hist_record(msgid, nglist);
    if (spool) remove_spool();
}
