// One visit of a group: the loading screen, the thread list, and back.
#include "reader/reader.h"

#include "platform/console/console.h"
#include "platform/memory.h"

void read_group(ACTIVE* group) {
    if (group->lo_num >= group->hi_num) return;
    con_clear();
    con_printf("          Select Thread  (%s)  [%ldk]\r\n", product_banner,
               static_cast<long>(plat_free_memory() / 1000));
    con_printf("Group: %s ", group->group);
    THREAD* first = load_threads(group);
    select_thread(group, first);
    free_threads(first);
}
