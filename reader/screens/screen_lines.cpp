// The message line, the prompt and the status line that every screen of
// the reader uses, and the product banner of its title lines.
#include "screens.h"

#include "reader/reader.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"

namespace wrenrd {

const char product_banner[] = "Wrenfeld 1.90\u03B1 offline news reader";

namespace {

enum { MESSAGE_ROW = 24, STATUS_ROW = 25 };

// Clears a row in the message colours and writes text at col (0: centred
// by half its length, rounded down); the text colours are current again
// afterwards, and the cursor stays behind the text. A text too long for
// the row is cut at its end rather than wrapped onto the next row.
void write_screen_line(int row, int col, const char* text) {
    con_goto(1, row);
    con_textbackground(msgb);
    con_textcolor(msgf);
    con_clear_eol();
    int length = con_columns(text);
    if (col == 0) col = 40 - length / 2;
    if (col < 1) col = 1;
    con_goto(col, row);
    con_puts_cut(text, CON_COLS + 1 - col);
    con_textbackground(textb);
    con_textcolor(textf);
}

} // namespace

void show_message(const char* text) {
    write_screen_line(MESSAGE_ROW, 0, text);
}

void show_prompt(const char* text) {
    write_screen_line(MESSAGE_ROW, 1, text);
}

void show_status(const char* text) {
    write_screen_line(STATUS_ROW, 0, text);
}

} // namespace wrenrd
