// The 80 x 25 text console of the reader, as the screens expect it: rows and
// columns counted from 1, PC colours 0-15, keys in the DOS form.
//
// Two backends stand behind this interface: the terminal (ncurses) and an
// in-memory screen with scripted keys for tests. A program picks one with
// con_open_terminal() or con_open_memory() before the first screen call.
#pragma once

#include <string>

enum { CON_COLS = 80, CON_ROWS = 25 };

// Keys: printable letters and these codes arrive as themselves; an extended
// key arrives as 0 followed, on the next read, by its scan code.
enum {
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_ESC = 27,
    SCAN_F1 = 0x3B,
    SCAN_F2 = 0x3C,
    SCAN_HOME = 0x47,
    SCAN_UP = 0x48,
    SCAN_PGUP = 0x49,
    SCAN_LEFT = 0x4B,
    SCAN_RIGHT = 0x4D,
    SCAN_END = 0x4F,
    SCAN_DOWN = 0x50,
    SCAN_PGDN = 0x51,
};

// Backends.
void con_open_terminal(); // takes over the terminal; restored by con_close
void con_open_memory();   // an empty in-memory screen (for tests)
void con_close();         // gives the terminal back (safe to call twice)

// Output. "\r" goes to column 1, "\n" one row down (scrolling at the bottom);
// every other byte is a glyph of the PC character set.
void con_clear();     // whole screen in the current background, cursor to 1,1
void con_clear_eol(); // from the cursor to the end of its row
void con_goto(int col, int row);
int con_col();
int con_row();
void con_textcolor(int colour);      // 0-15
void con_textbackground(int colour); // 0-15
void con_putc(int ch);
void con_puts(const char* s);
void con_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void con_delline(); // delete the cursor's row; the rows below move up
void con_insline(); // insert a blank row at the cursor's row; the rows below move down
void con_flush();   // make what was written visible

// Input.
int con_getkey();                   // one key without echo
void con_gets(char* buf, int size); // an echoed line, at most size - 1 characters

// The in-memory backend: scripted input and a view of the cells.
void con_script_keys(const std::string& keys); // bytes as con_getkey returns them
void con_script_line(const std::string& line); // the next line that con_gets returns
char con_cell_char(int col, int row);
int con_cell_fg(int col, int row);
int con_cell_bg(int col, int row);
std::string con_row_text(int row); // the 80 characters of a row
