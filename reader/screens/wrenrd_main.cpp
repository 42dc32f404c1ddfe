// wrenrd, the newsreader. It takes no arguments.
#include "screens.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"
#include "platform/output.h"

namespace wrenrd {

namespace {

int run() {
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

} // namespace

} // namespace wrenrd

int main() {
    return wrenrd::run();
}
