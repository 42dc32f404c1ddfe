// What the group and thread lists and the help pages share inside the screens module.
#pragma once

#include <cstdint>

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
