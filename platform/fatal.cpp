/*
 * Keeps one process-wide hook list and an optional exit handler; both fatal stops drain the list
 * before they reach end_program, where the handler, if set, takes the place of std::exit.
 */
#include "fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

fatal_exit_handler exit_handler = nullptr;

[[noreturn]] void end_program(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    if (exit_handler) exit_handler(code);
    std::exit(code);
}

// A function-local static is built at first use, so at_fatal works even from another file's static
// initialiser.
std::vector<fatal_hook>& hooks() {
    static std::vector<fatal_hook> list;
    return list;
}

} // namespace

void at_fatal(fatal_hook hook) {
    hooks().push_back(hook);
}

void forget_fatal(fatal_hook hook) {
    auto& list = hooks();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == hook) {
            list.erase(it);
            return;
        }
}

void run_fatal_hooks() {
    auto& list = hooks();
    while (!list.empty()) {
        fatal_hook hook = list.back();
        // Removed before the call, so a hook that stops fatally re-enters with the rest of the
        // list and cannot loop.
        list.pop_back();
        hook();
    }
}

void fatal_exit(int code, const char* fmt, ...) {
    run_fatal_hooks();
    std::fflush(stdout);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    end_program(code);
}

void fatal_quit(int code) {
    run_fatal_hooks();
    end_program(code);
}

void set_fatal_exit_handler(fatal_exit_handler handler) {
    exit_handler = handler;
}
