#include "raw_key.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int KEY_ESCAPE = 27;
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

termios saved_mode;

int read_byte() {
    unsigned char c;
    for (;;) {
        ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) continue;
        return -1;
    }
}

// A signal that ends the program while the terminal is raw gives the
// terminal back first.
void restore_and_reraise(int sig) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// The rest of an escape sequence arrives at once behind its first byte.
void pass_over_sequence(termios mode) {
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 1; // a tenth of a second
    ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    while (read_byte() >= 0) {
    }
}

int read_terminal_key() {
    termios raw = saved_mode;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    void (*previous[4])(int);
    for (int i = 0; i < 4; i++) previous[i] = std::signal(STOP_SIGNALS[i], restore_and_reraise);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    int key = read_byte();
    if (key == KEY_ESCAPE) pass_over_sequence(raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    for (int i = 0; i < 4; i++) std::signal(STOP_SIGNALS[i], previous[i]);
    return key;
}

} // namespace

int plat_read_key() {
    std::fflush(stdout);
    if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_mode) != 0) return read_byte();
    return read_terminal_key();
}
