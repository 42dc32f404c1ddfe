// wrenfeld-site recover and clear-lock: what a stopped program left, put
// right in hand of the newsbase lock, as the next program would.
#include "site.h"

#include "platform/output.h"

namespace site {

namespace {

void report(const ACTIVE* group, const GROUP_RECOVERY& done) {
    if (done.rewrite_finished)
        out_printf("wrenfeld-site: finished the rewrite of %s that a stopped program left\n",
                   group->group);
    if (done.index_cut > 0 || done.text_cut > 0)
        out_printf("wrenfeld-site: cut %ld bytes of uncounted lines and %ld of uncounted text "
                   "off %s\n",
                   done.index_cut, done.text_cut, group->group);
}

} // namespace

// Runs the news store's recovery step on each group named.
int site_recover(const std::vector<std::string>& args) {
    if (args.empty()) {
        err_printf("usage: wrenfeld-site recover GROUP...\n");
        return 2;
    }
    if (!open_site()) return 1;
    name_newsbase_holder("wrenfeld-site");
    load_active_file();
    int code = 0;
    take_newsbase_lock();
    for (const std::string& name : args) {
        ACTIVE* group = find_group(name.c_str());
        if (!group) {
            err_printf("wrenfeld-site: no group %s in the active file\n", name.c_str());
            code = 1;
            continue;
        }
        report(group, recover_group(group));
    }
    release_newsbase_lock();
    close_active_file();
    return code;
}

// Takes the newsbase lock and lets go of it: the lock file then names
// nobody. Waits, and says so, while a program holds it.
int site_clear_lock(const std::vector<std::string>& args) {
    if (!args.empty()) {
        err_printf("usage: wrenfeld-site clear-lock\n");
        return 2;
    }
    if (!open_site()) return 1;
    name_newsbase_holder("wrenfeld-site");
    load_active_file();
    take_newsbase_lock();
    release_newsbase_lock();
    close_active_file();
    out_printf("wrenfeld-site: the newsbase lock names nobody\n");
    return 0;
}

} // namespace site
