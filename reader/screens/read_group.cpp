// One visit of a group: the loading screen, the thread list, and back; the
// group is loaded again when it was rewritten meanwhile.
#include "list_screen.h"
#include "screens.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"

#include <string>

namespace wrenrd {

// When the index was not in step with the numbers, or the group changed
// while it loaded, it is loaded once more in hand of the newsbase lock,
// after the recovery step (a fault then ends the program, as the group is
// broken).
THREAD* load_group_threads(ACTIVE* group, GROUP_IDENTITY* opened) {
    std::string fault;
    THREAD* first = load_threads_in_step(group, &fault);
    if (first && !group_changed(group, *opened)) return first;
    free_threads(first);
    take_newsbase_lock();
    recover_group(group);
    *opened = group_identity(group);
    first = group->lo_num < group->hi_num ? load_threads(group) : nullptr;
    release_newsbase_lock();
    return first;
}

namespace {

void show_loading_screen(ACTIVE* group) {
    con_clear();
    con_printf("          Select Thread  (%s)  [%lluk]\r\n", product_banner, free_memory_k());
    con_printf("Group: %s ", group->group);
}

} // namespace

void read_group(ACTIVE* group) {
    for (bool again = true; again;) {
        GROUP_IDENTITY opened = open_group_for_reading(group);
        if (group->lo_num >= group->hi_num) return;
        show_loading_screen(group);
        THREAD* first = load_group_threads(group, &opened);
        if (!first) return;
        note_open_group(group, opened);
        again = select_thread(group, first);
        forget_open_group();
        free_threads(first);
    }
}

} // namespace wrenrd
