// The recovery step that every program runs on a group before it reads or
// writes the group's files, and the readers' check that a group they hold
// open is still the one they read.
#include "finish_rewrite.h"

#include "platform/fatal.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <string>

namespace {

// The temporary files of the rewrites, the older runs' trimmed index among
// them; without a record they are what a stopped rewrite left.
const char* const REWRITE_LEFTOVERS[] = {NEW_TEXT_SUFFIX, NEW_INDEX_SUFFIX, ".ODX",
                                         REBUILT_INDEX_SUFFIX};

void remove_leftovers(const std::string& text) {
    for (const char* suffix : REWRITE_LEFTOVERS) plat_remove((text + suffix).c_str());
    plat_remove((text + REWRITE_RECORD_SUFFIX).c_str()); // cut off before its end
}

} // namespace

GROUP_RECOVERY recover_group(ACTIVE* group) {
    GROUP_RECOVERY done{};
    std::string text = group_text_path(group), index = group_index_path(group);
    REWRITE_RECORD r;
    if (read_rewrite_record(group, &r)) {
        if (!finish_rewrite(group, r))
            fatal_exit(1,
                       "cannot finish the rewrite of %s that a stopped program left (%s%s): %s\n",
                       group->group, text.c_str(), REWRITE_RECORD_SUFFIX, plat_strerror(errno));
        done.rewrite_finished = true;
    }
    remove_leftovers(text);
    finish_recorded_commit(group);
    done.index_cut = cut_uncounted_lines(group, index.c_str());
    if (done.index_cut >= 0) done.text_cut = cut_uncounted_text(group, text.c_str(), index.c_str());
    return done;
}

std::vector<ACTIVE*> groups_with_rewrite_record() {
    std::vector<ACTIVE*> groups;
    for (ACTIVE* a = local_head; a; a = a->next)
        if (has_rewrite_record(a)) groups.push_back(a);
    return groups;
}

GROUP_IDENTITY group_identity(ACTIVE* group) {
    refresh_group_numbers(group);
    return {group->lo_num, plat_file_id(group_text_path(group).c_str()),
            plat_file_id(group_index_path(group).c_str())};
}

GROUP_IDENTITY open_group_for_reading(ACTIVE* group) {
    if (has_rewrite_record(group)) {
        take_newsbase_lock();
        recover_group(group);
        release_newsbase_lock();
    }
    return group_identity(group);
}

bool group_changed(ACTIVE* group, const GROUP_IDENTITY& opened) {
    GROUP_IDENTITY now = group_identity(group);
    return now.lo_num != opened.lo_num || now.text_id != opened.text_id ||
           now.index_id != opened.index_id || has_rewrite_record(group);
}
