// One visit of a group: the loading screen, the thread list, and back.
#include "list_screen.h"

#include "reader/reader.h"

#include "platform/console/console.h"

void read_group(ACTIVE* group) {
    if (group->lo_num >= group->hi_num) return;
    con_clear();
    con_printf("          Select Thread  (%s)  [%lluk]\r\n", product_banner, free_memory_k());
    con_printf("Group: %s ", group->group);
    THREAD* first = load_threads(group);
    select_thread(group, first);
    free_threads(first);
}
