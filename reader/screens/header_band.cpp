// The title rows that top every screen of the reader, in the header
// colours, and the help and user-values pages built on them.
#include "list_screen.h"

#include "reader/reader.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"
#include "platform/memory.h"

namespace wrenrd {

namespace {

void use_colours(int background, int foreground) {
    con_textbackground(background);
    con_textcolor(foreground);
}

// Clears the screen in the body's colours and writes the title on row 1
// in the header colours, the cursor then at the start of row 2, which is
// cleared in the header colours too.
void start_screen(int body_background, int body_foreground, const char* title) {
    use_colours(body_background, body_foreground);
    con_clear();
    use_colours(headb, headf);
    con_clear_eol();
    con_puts(title);
    con_puts("\r\n");
    con_clear_eol();
}

} // namespace

void draw_header_band(const char* title, const char* sub_title) {
    start_screen(textb, textf, title);
    con_puts(sub_title);
    con_puts("\r\n");
    con_clear_eol();
    use_colours(textb, textf);
}

// The page is cleared in the help colours, so the body's background is
// even where no text stands.
void open_page(const char* title) {
    start_screen(helpb, helpf, title);
    use_colours(helpb, helpf);
    con_puts("\r\n\r\n");
}

int close_page() {
    show_message("-- Press any key to continue --");
    return read_key();
}

// The system reports far more than a 32-bit count can hold, so the whole
// figure is divided.
unsigned long long free_memory_k() {
    return plat_free_memory() / 1000;
}

} // namespace wrenrd
