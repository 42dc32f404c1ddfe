// The terminal backend: the program writes to the cell screen, which is
// drawn on the terminal whenever the program waits for a key or flushes.
// While it is open, outside commands get the terminal for themselves and
// a fatal stop gives the terminal back before its message appears.
#include "console_backend.h"
#include "terminal.h"

#include "platform/command.h"
#include "platform/fatal.h"

namespace {

void restore_before_fatal() {
    term_stop();
}

void before_command() {
    term_command_running(true);
    term_lend();
}

void after_command() {
    term_take_back();
    term_command_running(false);
}

void close_terminal() {
    if (!term_started()) return;
    forget_fatal(restore_before_fatal);
    plat_set_command_hooks(nullptr, nullptr);
    term_stop();
}

const CONSOLE_BACKEND backend = {
    close_terminal,
    [] { term_screen.clear(); },
    [] { term_screen.clear_eol(); },
    [](int c, int r) { term_screen.go_to(c, r); },
    [] { return term_screen.col > TERM_COLS ? TERM_COLS : term_screen.col; },
    [] { return term_screen.row; },
    [](int c) { term_screen.fg = c & 15; },
    [](int c) { term_screen.bg = c & 15; },
    [](char32_t ch) { term_screen.put(ch); },
    [] { term_screen.delline(); },
    [] { term_screen.insline(); },
    term_show,
    term_getkey,
    term_gets,
};

} // namespace

const CONSOLE_BACKEND& terminal_console() {
    if (!term_started()) {
        term_start();
        at_fatal(restore_before_fatal);
        plat_set_command_hooks(before_command, after_command);
    }
    return backend;
}
