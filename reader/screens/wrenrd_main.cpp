// wrenrd, the newsreader. It takes no arguments.
#include "screens.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"
#include "platform/output.h"

int main() {
    ACTIVE* head = start_reader();
    out_printf("\n"); // the loading line stays whole beside the screen
    out_flush();
    con_open_terminal();
    keep_marks_on_fatal_stop();
    reader_main_loop(head);
    end_reader();
    con_close();
    return 0;
}
