// The 80 x 25 text console of the reader, as the screens expect it: rows and
// columns counted from 1, PC colours 0-15, keys in the DOS form.
//
// Two backends stand behind this interface: the terminal (ncurses) and an
// in-memory screen with scripted keys for tests. A program picks one with
// con_open_terminal() or con_open_memory() before the first screen call.
#pragma once

#include <string>

enum { CON_COLS = 80, CON_ROWS = 25 };

// Keys: a typed character arrives as its Unicode number, these codes as
// themselves; an extended key arrives as 0 followed, on the next read, by
// its scan code.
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

// Output. Text is UTF-8, and each cell of the screen holds one character:
// "\r" goes to column 1, "\n" one row down (scrolling at the bottom), a
// tab is one blank; a wide character (most CJK characters) takes two
// cells, a combining mark joins the character before it, and a character
// that cannot be shown (a control character, a byte that is no UTF-8)
// becomes one stand-in. A wide character that would begin in the last
// column begins the next row instead.
void con_clear();     // whole screen in the current background, cursor to 1,1
void con_clear_eol(); // from the cursor to the end of its row
void con_goto(int col, int row);
int con_col();
int con_row();
void con_textcolor(int colour);      // 0-15
void con_textbackground(int colour); // 0-15
void con_putc(int ch);               // one Unicode character
void con_puts(const char* s);
// Writes the longest start of s that takes at most columns columns (no
// character is cut), as one piece of a row: a line end in it is a stand-in.
// Returns the columns it took.
int con_puts_cut(const char* s, int columns);
// The columns s takes on the screen.
int con_columns(const char* s);
void con_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void con_delline(); // delete the cursor's row; the rows below move up
void con_insline(); // insert a blank row at the cursor's row; the rows below move down
void con_flush();   // make what was written visible

// Input.
int con_getkey(); // one key without echo
// An echoed line as UTF-8: at most size - 1 bytes of whole characters.
// Backspace takes back the last character, ESC the whole line, ENTER ends it.
void con_gets(char* buf, int size);

// The character the PC screen shows for a byte of its character set
// (code page 437; 0x00 is a blank).
char32_t con_pc_glyph(unsigned char byte);

// The in-memory backend: scripted input and a view of the cells.
// The keys are UTF-8, a character a key; a 0 byte and the byte after it
// are an extended key.
void con_script_keys(const std::string& keys);
void con_script_line(const std::string& line); // the next line that con_gets returns
char32_t con_cell_char(int col, int row);      // 0 for the right half of a wide character
int con_cell_fg(int col, int row);
int con_cell_bg(int col, int row);
// The characters of a row as UTF-8 (a wide one once, a combining mark
// behind its character): 80 bytes for a row of ASCII.
std::string con_row_text(int row);
