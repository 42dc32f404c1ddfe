// Drawing the group list: the header band, up to 19 groups from the top
// one, the cursor marker and the status line. A full redraw rebuilds the
// page around the cursor (it lands on the tenth row when nine groups
// precede it); otherwise only the marker moves.
#include "list_screen.h"
#include "screens.h"

#include "reader/reader.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"

#include <cstdio>

namespace wrenrd {

namespace {

LIST_MARKER marker = {0, 0}; // the group list's own

constexpr int GROUP_COL = 7;
constexpr int ROW_ROOM = CON_COLS - GROUP_COL + 1; // a long name is cut at the screen edge

void draw_group_row(int list_row, ACTIVE* group) {
    char row[256];
    int32_t unread = group_unread(group);
    int n = std::snprintf(row, sizeof row, "%4d. %-50s", group->index, group->group);
    n += unread > 0 ? std::snprintf(row + n, sizeof row - n, " %4d", unread)
                    : std::snprintf(row + n, sizeof row - n, "     ");
    std::snprintf(row + n, sizeof row - n, " (%ld)",
                  static_cast<long>(group->hi_num) - static_cast<long>(group->lo_num));
    con_goto(GROUP_COL, list_row + LIST_FIRST_ROW);
    con_puts_cut(row, ROW_ROOM);
    con_puts("\r\n");
}

void draw_group_page(ACTIVE** top, ACTIVE* cursor) {
    draw_group_band();
    *top = page_top(cursor);
    ACTIVE* group = *top;
    for (int i = 0; i < LIST_ROWS && group; i++, group = group->next) draw_group_row(i, group);
    marker_on_page(&marker, (*top)->index, cursor->index);
}

} // namespace

const char GROUP_LIST_STATUS[] =
    "ESC=quit   TAB=next unread group   ENTER=read group   F1 or '?'=help";

void draw_group_band() {
    char title[160];
    std::snprintf(title, sizeof title, "         Select Newsgroup  (%s) [%lluk]", product_banner,
                  free_memory_k());
    draw_header_band(title, "");
}

void show_groups(ACTIVE** top, ACTIVE* cursor, int16_t full) {
    int distance = cursor->index - (*top ? (*top)->index : cursor->index);
    if (full || !*top || distance < 0 || distance > LIST_ROWS - 1) draw_group_page(top, cursor);
    move_marker(&marker, cursor->index);
    show_status(GROUP_LIST_STATUS);
}

} // namespace wrenrd
