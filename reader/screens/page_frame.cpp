// The frame of the help and user-values pages: a title row in the header
// colours, a body in the help colours from row 4 on, and a closing prompt
// that waits for one key.
#include "list_screen.h"

#include "reader/reader.h"

#include "platform/console/console.h"

// The screen is cleared in the help colours, so the body's background is
// even where no text stands.
void open_page(const char* title) {
    con_textbackground(helpb);
    con_textcolor(helpf);
    con_clear();
    con_textbackground(headb);
    con_textcolor(headf);
    con_clear_eol();
    con_puts(title);
    con_puts("\r\n");
    con_clear_eol();
    con_textbackground(helpb);
    con_textcolor(helpf);
    con_puts("\r\n\r\n");
}

int close_page() {
    show_message("-- Press any key to continue --");
    return read_key();
}
