// The cursor marker of the group and thread lists.
#include "list_screen.h"

#include "platform/console/console.h"

namespace wrenrd {

// Draws nothing: a move_marker to the same cursor_index then puts the first ">" on its row.
void marker_on_page(LIST_MARKER* marker, int32_t top_index, int32_t cursor_index) {
    marker->row_offset = cursor_index - top_index;
    marker->drawn_index = cursor_index;
}

void move_marker(LIST_MARKER* marker, int32_t cursor_index) {
    con_goto(MARKER_COL, marker->row_offset + LIST_FIRST_ROW);
    con_putc(' ');
    // The old row is blanked before this changes it. With offset 5 drawn for index 12, index 14
    // gives 7, screen row 11.
    marker->row_offset = marker->row_offset + cursor_index - marker->drawn_index;
    con_goto(MARKER_COL, marker->row_offset + LIST_FIRST_ROW);
    con_putc('>');
    marker->drawn_index = cursor_index;
}

} // namespace wrenrd
