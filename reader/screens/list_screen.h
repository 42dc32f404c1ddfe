// What the group and thread lists and the help pages share inside the screens module.
#pragma once

#include "reader/reader.h"

#include <cstdint>

namespace wrenrd {

enum {
    LIST_FIRST_ROW = 4, // rows 4 to 22 hold a list
    LIST_ROWS = 19,
    MARKER_COL = 5,
};

// The ">" marker of a list screen: the cursor's row on the page and the
// index of the cursor when the marker was drawn. Each list keeps its own,
// from one drawing to the next.
struct LIST_MARKER {
    int32_t row_offset;
    int32_t drawn_index;
};
// After a page was drawn from the item of top_index: the cursor's row.
void marker_on_page(LIST_MARKER* marker, int32_t top_index, int32_t cursor_index);
// A blank on the marker's row, ">" on the cursor's.
void move_marker(LIST_MARKER* marker, int32_t cursor_index);

// The first item of a page built around the cursor: nine items back where
// there are (the cursor then stands on the tenth row).
template <typename ITEM> ITEM* page_top(ITEM* cursor) {
    for (int back = 0; back < 9 && cursor->last; back++) cursor = cursor->last;
    return cursor;
}

// The cursor keys of a list screen, for its key table: the list's state
// (LIST) holds its first item, the item on top of the page and the cursor
// (first, top, cursor), each item its next and last. Home draws the list
// anew from the first item; the others move the cursor, up to the ends of
// the list, and leave the drawing to the list.
template <typename LIST> KEY_RESULT list_home(LIST& l) {
    l.cursor = l.top = l.first;
    return REDRAW;
}
template <typename LIST> KEY_RESULT list_end(LIST& l) {
    while (l.cursor->next) l.cursor = l.cursor->next;
    return STAY;
}
template <typename LIST> KEY_RESULT list_back(LIST& l, int steps) {
    for (int i = 0; i < steps && l.cursor->last; i++) l.cursor = l.cursor->last;
    return STAY;
}
template <typename LIST> KEY_RESULT list_forward(LIST& l, int steps) {
    for (int i = 0; i < steps && l.cursor->next; i++) l.cursor = l.cursor->next;
    return STAY;
}
template <typename LIST> KEY_RESULT list_up(LIST& l) {
    return list_back(l, 1);
}
template <typename LIST> KEY_RESULT list_down(LIST& l) {
    return list_forward(l, 1);
}
template <typename LIST> KEY_RESULT list_page_up(LIST& l) {
    return list_back(l, LIST_ROWS);
}
template <typename LIST> KEY_RESULT list_page_down(LIST& l) {
    return list_forward(l, LIST_ROWS);
}

// The header band of a list screen: the screen cleared in the text
// colours, rows 1 to 3 in the header colours with the title on row 1 and
// sub_title on row 2; the text colours are current afterwards.
void draw_header_band(const char* title, const char* sub_title);

// The group list's header band and status line.
void draw_group_band();
extern const char GROUP_LIST_STATUS[];

// The help and user-values pages: open_page clears the screen, writes the
// title row and leaves the cursor on row 4 in the help colours;
// close_page shows the closing prompt and returns the key that ends the page.
void open_page(const char* title);
int close_page();

// The memory free for allocation in thousands of bytes, for title lines.
unsigned long long free_memory_k();

} // namespace wrenrd
