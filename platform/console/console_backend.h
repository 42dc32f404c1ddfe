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
    void (*put)(int ch);
    void (*delline)();
    void (*insline)();
    void (*flush)();
    int (*getkey)();
    void (*gets)(char* buf, int size);
};

const CONSOLE_BACKEND& memory_console();
const CONSOLE_BACKEND& terminal_console();

// The cells of the in-memory screen, shared with the terminal backend, which
// draws from them.
struct CELL {
    unsigned char ch = ' ';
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
    void put(int ch);
    void echo(int ch); // an echoed input byte: a glyph in the colours of its cell
    void erase_back(); // takes back the last echoed byte
    void delline();
    void insline();
    void scroll_up();
    void go_to_next_row();
};
