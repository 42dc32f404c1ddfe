// Drawing the thread list: the header band, a page of 19 threads with the
// cursor on the tenth row where it can be, and the cursor marker.
#include "list_screen.h"
#include "screens.h"

#include "reader/reader.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"

#include <cstdio>

namespace wrenrd {

namespace {

constexpr int THREAD_COL = 7;
LIST_MARKER marker = {0, 0}; // the thread list's own

void draw_header(ACTIVE* group) {
    char title[160], sub_title[80];
    std::snprintf(title, sizeof title, "         Select Thread  (%s) [%lluk]", product_banner,
                  free_memory_k());
    std::snprintf(sub_title, sizeof sub_title, "Group: %s", group->group);
    draw_header_band(title, sub_title);
}

// The numbers, then as much of the subject as the row has room for.
void draw_row(ACTIVE* group, THREAD* t, int row) {
    long unread = thread_unread(group, t);
    con_goto(THREAD_COL, row);
    if (unread > 0)
        con_printf("%4ld. %4ld %4ld ", static_cast<long>(t->index), unread,
                   static_cast<long>(t->count));
    else
        con_printf("%4ld.      %4ld ", static_cast<long>(t->index), static_cast<long>(t->count));
    con_puts_cut(t->subject, CON_COLS + 1 - con_col());
}

void draw_page(ACTIVE* group, THREAD** top, THREAD* cursor) {
    draw_header(group);
    *top = page_top(cursor);
    THREAD* t = *top;
    for (int i = 0; i < LIST_ROWS && t; i++, t = t->next) draw_row(group, t, LIST_FIRST_ROW + i);
    marker_on_page(&marker, (*top)->index, cursor->index);
}

} // namespace

// Draws the list: the whole page when forced or when the cursor has left
// the page that *top begins, else only the marker.
void show_threads(ACTIVE* group, THREAD** top, THREAD* cursor, int16_t full) {
    if (full || !*top || cursor->index < (*top)->index ||
        cursor->index > (*top)->index + LIST_ROWS - 1)
        draw_page(group, top, cursor);
    move_marker(&marker, cursor->index);
    show_status("ESC=select group   TAB=next unread   ENTER=next article   F1 or '?'=help");
    con_flush();
}

} // namespace wrenrd
