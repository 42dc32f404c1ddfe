#include "fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<fatal_hook>& hooks() {
    static std::vector<fatal_hook> list;
    return list;
}

} // namespace

void at_fatal(fatal_hook hook) { hooks().push_back(hook); }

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
    std::fflush(stderr);
    std::exit(code);
}

void fatal_quit(int code) {
    run_fatal_hooks();
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}
