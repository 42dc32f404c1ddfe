// The signals that end the program while it owns the terminal: Ctrl-C,
// Ctrl-\, a hang-up and a termination request. The handler only notes the
// signal; the stop itself goes through the fatal path at the next key read
// or screen update, so that the program's hooks (the user's read marks,
// the terminal) run in ordinary code.
#include "terminal.h"

#include "platform/fatal.h"

#include <csignal>
#include <cstring>

namespace {

constexpr int caught[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};
struct sigaction previous[sizeof caught / sizeof caught[0]];

volatile sig_atomic_t stop_signal = 0;
volatile sig_atomic_t command_running = 0;

// While an outside command runs, the keyboard's signals are meant for it.
void note_signal(int sig) {
    if (command_running && (sig == SIGINT || sig == SIGQUIT)) return;
    if (!stop_signal) stop_signal = sig;
}

} // namespace

void term_catch_signals() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof caught / sizeof caught[0]; i++) {
        sigaction(caught[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN)
            sigaction(caught[i], &action, nullptr); // ignored stays ignored
    }
}

void term_release_signals() {
    for (size_t i = 0; i < sizeof caught / sizeof caught[0]; i++)
        sigaction(caught[i], &previous[i], nullptr);
}

void term_command_running(bool running) {
    command_running = running;
}

void term_stop_if_signalled() {
    int sig = stop_signal;
    if (!sig) return;
    stop_signal = 0; // the hooks that run now may draw; they must not stop again
    fatal_exit(128 + sig, "\nstopped by signal %d (%s)\n", sig, strsignal(sig));
}
