// The header band that tops the list screens.
#include "list_screen.h"

#include "reader/reader.h"

#include "platform/console/console.h"
#include "platform/memory.h"

void draw_header_band(const char* title, const char* sub_title) {
    con_textbackground(textb);
    con_textcolor(textf);
    con_clear();
    con_textbackground(headb);
    con_textcolor(headf);
    con_clear_eol();
    con_puts(title);
    con_puts("\r\n");
    con_clear_eol();
    con_puts(sub_title);
    con_puts("\r\n");
    con_clear_eol();
    con_textbackground(textb);
    con_textcolor(textf);
}

// The system reports far more than a 32-bit count can hold, so the whole
// figure is divided.
unsigned long long free_memory_k() {
    return plat_free_memory() / 1000;
}
