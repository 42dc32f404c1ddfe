// The reader's start-up, main loop and shut-down.
#include "screens.h"

#include "reader/reader.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"
#include "platform/fatal.h"
#include "platform/output.h"

#include <string>

namespace wrenrd {

namespace {

bool marks_written = false;

// A fatal stop during the run writes the user's read marks before its
// message; the marks are written once, whichever way the run ends. The
// terminal is given back first, so that a failure to write them can be
// read (it is reported, and the stop goes on with its own message).
void write_marks_before_stop() {
    if (marks_written) return;
    marks_written = true;
    con_close();
    try_save_read_list();
}

void announce(const char* step) {
    out_printf("%s", step);
    out_flush();
}

// Loads what the reader needs, announcing each step on standard output.
// Returns the first group; stops the program when settings are missing.
// A wait for the newsbase lock (another program changes the newsbase) is
// told on the message row.
void show_lock_wait(const char* text) {
    show_message(text);
    con_flush();
}

} // namespace

ACTIVE* start_reader() {
    name_newsbase_holder("wrenrd");
    set_lock_wait_notice(show_lock_wait);
    announce("loading config... ");
    if (!load_stuff()) {
        std::string missing;
        for (const std::string& line : rc_shortfall()) missing += line + "\n";
        fatal_exit(1, "Couldn't find neccessary item in the .rc files\n%s", missing.c_str());
    }
    announce("loading active... ");
    ACTIVE* head = load_active_file();
    announce("loading read list... ");
    load_read_list();
    marks_written = false;
    forget_search_text();
    announce("loading history... ");
    load_history_list();
    return head;
}

void keep_marks_on_fatal_stop() {
    forget_fatal(write_marks_before_stop);
    at_fatal(write_marks_before_stop);
}

void forget_marks_on_fatal_stop() {
    forget_fatal(write_marks_before_stop);
}

// Group list and thread list in turn until ESC on the group list; the
// group read last keeps the cursor when the group list comes back.
void reader_main_loop(ACTIVE* head) {
    ACTIVE* current = nullptr;
    while ((current = select_group(head, current)) != nullptr) read_group(current);
}

void end_reader() {
    con_clear();
    free_hist_list();
    forget_marks_on_fatal_stop();
    if (!marks_written) {
        marks_written = true;
        save_read_list();
    }
    close_active_file();
}

} // namespace wrenrd
