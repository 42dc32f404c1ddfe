// What a console backend provides; console.cpp dispatches to the one in use.
#pragma once

#include <string>

struct CONSOLE_BACKEND {
    void (*close)();
    void (*clear)();
    void (*clear_eol)();
    void (*go_to)(int col, int row);
    int (*col)();
    int (*row)();
    void (*textcolor)(int colour);
    void (*textbackground)(int colour);
    void (*put)(char32_t ch);
    void (*delline)();
    void (*insline)();
    void (*flush)();
    int (*getkey)();
    void (*gets)(char* buf, int size);
};

const CONSOLE_BACKEND& memory_console();
const CONSOLE_BACKEND& terminal_console();

// The cells of the in-memory screen, shared with the terminal backend, which
// draws from them. A wide character stands in its left cell; the right one
// holds WIDE_RIGHT.
inline constexpr char32_t WIDE_RIGHT = 0;

struct CELL {
    char32_t ch = ' ';
    char32_t mark = 0; // a combining mark shown with ch, or none
    unsigned char fg = 7;
    unsigned char bg = 0;
};

struct CELL_SCREEN {
    CELL cells[25][80];
    int col = 1, row = 1; // the cursor, from 1; col 81 = a wrap is pending
    int fg = 7, bg = 0;
    void clear();
    void clear_eol();
    void go_to(int c, int r);
    void put(char32_t ch);
    void echo(char32_t ch); // an echoed input character, in the colours of its cell
    void erase_back();      // takes back the last echoed character (both cells of a wide one)
    void delline();
    void insline();
    void scroll_up();
    void go_to_next_row();

  private:
    CELL blank() const;
    void split_wide(int c); // the cell (from 0) is written: a wide character it was part of goes
    void put_mark(char32_t mark);
};

// The UTF-8 text of one row of cells.
std::string cells_text(const CELL (&row)[80]);
