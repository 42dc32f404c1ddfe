// The 80 x 25 cell screen behind both console backends, with the console
// semantics the reader's screens assume: "\r" to column 1, "\n" one row
// down, scrolling at the bottom, rows deleted and inserted inside the screen.
#include "console_backend.h"

void CELL_SCREEN::clear() {
    for (auto& row_cells : cells)
        for (CELL& c : row_cells)
            c = CELL{' ', static_cast<unsigned char>(fg), static_cast<unsigned char>(bg)};
    col = row = 1;
}

void CELL_SCREEN::clear_eol() {
    for (int c = (col > 80 ? 81 : col); c <= 80; c++)
        cells[row - 1][c - 1] =
            CELL{' ', static_cast<unsigned char>(fg), static_cast<unsigned char>(bg)};
}

void CELL_SCREEN::go_to(int c, int r) {
    if (c < 1) c = 1;
    if (c > 80) c = 80;
    if (r < 1) r = 1;
    if (r > 25) r = 25;
    col = c;
    row = r;
}

void CELL_SCREEN::scroll_up() {
    for (int r = 0; r < 24; r++)
        for (int c = 0; c < 80; c++) cells[r][c] = cells[r + 1][c];
    for (CELL& c : cells[24])
        c = CELL{' ', static_cast<unsigned char>(fg), static_cast<unsigned char>(bg)};
}

void CELL_SCREEN::go_to_next_row() {
    col = 1;
    if (row == 25)
        scroll_up();
    else
        row++;
}

void CELL_SCREEN::put(int ch) {
    if (ch == '\r') {
        col = 1;
        return;
    }
    if (ch == '\n') {
        if (row == 25)
            scroll_up();
        else
            row++;
        if (col > 80) col = 1;
        return;
    }
    if (col > 80) go_to_next_row(); // the wrap pending from the last column
    cells[row - 1][col - 1] = CELL{static_cast<unsigned char>(ch), static_cast<unsigned char>(fg),
                                   static_cast<unsigned char>(bg)};
    col++;
}

// Input is echoed the way the system's line input echoes it: the glyph
// takes the colours the cell already has (a prompt's colours, say).
void CELL_SCREEN::echo(int ch) {
    int save_fg = fg, save_bg = bg;
    if (col > 80) go_to_next_row();
    const CELL& here = cells[row - 1][col - 1];
    fg = here.fg;
    bg = here.bg;
    put(ch);
    fg = save_fg;
    bg = save_bg;
}

void CELL_SCREEN::erase_back() {
    if (col > 1)
        col--;
    else if (row > 1) {
        row--;
        col = 80;
    }
    cells[row - 1][col - 1].ch = ' ';
}

void CELL_SCREEN::delline() {
    for (int r = row - 1; r < 24; r++)
        for (int c = 0; c < 80; c++) cells[r][c] = cells[r + 1][c];
    for (CELL& c : cells[24])
        c = CELL{' ', static_cast<unsigned char>(fg), static_cast<unsigned char>(bg)};
}

void CELL_SCREEN::insline() {
    for (int r = 24; r > row - 1; r--)
        for (int c = 0; c < 80; c++) cells[r][c] = cells[r - 1][c];
    for (CELL& c : cells[row - 1])
        c = CELL{' ', static_cast<unsigned char>(fg), static_cast<unsigned char>(bg)};
}
