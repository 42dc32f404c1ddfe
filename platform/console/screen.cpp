// The 80 x 25 cell screen behind both console backends, with the console
// semantics the reader's screens assume: "\r" to column 1, "\n" one row
// down, scrolling at the bottom, rows deleted and inserted inside the screen.
#include "console_backend.h"

#include "platform/unicode.h"

CELL CELL_SCREEN::blank() const {
    return CELL{' ', 0, static_cast<unsigned char>(fg), static_cast<unsigned char>(bg)};
}

void CELL_SCREEN::clear() {
    for (auto& row_cells : cells)
        for (CELL& c : row_cells) c = blank();
    col = row = 1;
}

void CELL_SCREEN::clear_eol() {
    if (col > 80) return;
    split_wide(col - 1);
    for (int c = col; c <= 80; c++) cells[row - 1][c - 1] = blank();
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
    for (CELL& c : cells[24]) c = blank();
}

void CELL_SCREEN::go_to_next_row() {
    col = 1;
    if (row == 25)
        scroll_up();
    else
        row++;
}

// A wide character loses both its cells when one of them is written over.
void CELL_SCREEN::split_wide(int c) {
    CELL* r = cells[row - 1];
    if (r[c].ch == WIDE_RIGHT && c > 0) r[c - 1].ch = ' ', r[c - 1].mark = 0;
    if (c + 1 < 80 && r[c + 1].ch == WIDE_RIGHT) r[c + 1].ch = ' ';
}

// A combining mark joins the character before the cursor on its row; one
// with nothing before it, or behind a character that has a mark already,
// is left out.
void CELL_SCREEN::put_mark(char32_t mark) {
    int c = (col > 80 ? 81 : col) - 2;
    if (c < 0) return;
    CELL* r = cells[row - 1];
    if (r[c].ch == WIDE_RIGHT && c > 0) c--;
    if (r[c].mark == 0) r[c].mark = mark;
}

void CELL_SCREEN::put(char32_t ch) {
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
    if (ch == '\t') ch = ' ';
    int width = char_columns(ch);
    if (width == 0) return put_mark(ch);
    if (width < 0) ch = STAND_IN, width = 1;
    if (col > 80) go_to_next_row(); // the wrap pending from the last column
    if (width == 2 && col == 80) {
        split_wide(79);
        cells[row - 1][79] = blank();
        go_to_next_row();
    }
    CELL* r = cells[row - 1];
    split_wide(col - 1);
    if (width == 2) split_wide(col);
    r[col - 1] = CELL{ch, 0, static_cast<unsigned char>(fg), static_cast<unsigned char>(bg)};
    if (width == 2) r[col] = CELL{WIDE_RIGHT, 0, r[col - 1].fg, r[col - 1].bg};
    col += width;
}

// Input is echoed the way the system's line input echoes it: the character
// takes the colours the cell already has (a prompt's colours, say).
void CELL_SCREEN::echo(char32_t ch) {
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
    for (bool again = true; again;) {
        if (col > 1)
            col--;
        else if (row > 1) {
            row--;
            col = 80;
        } else
            return;
        CELL& c = cells[row - 1][col - 1];
        again = c.ch == WIDE_RIGHT;
        c.ch = ' ';
        c.mark = 0;
    }
}

void CELL_SCREEN::delline() {
    for (int r = row - 1; r < 24; r++)
        for (int c = 0; c < 80; c++) cells[r][c] = cells[r + 1][c];
    for (CELL& c : cells[24]) c = blank();
}

void CELL_SCREEN::insline() {
    for (int r = 24; r > row - 1; r--)
        for (int c = 0; c < 80; c++) cells[r][c] = cells[r - 1][c];
    for (CELL& c : cells[row - 1]) c = blank();
}

std::string cells_text(const CELL (&row)[80]) {
    std::string text;
    for (const CELL& c : row) {
        if (c.ch == WIDE_RIGHT) continue;
        utf8_append(text, c.ch);
        if (c.mark) utf8_append(text, c.mark);
    }
    return text;
}
