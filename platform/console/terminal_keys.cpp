// Keys from the terminal in the DOS form, and the echoed input line.
#include "terminal.h"
#include "terminal_map.h"

#include "platform/fatal.h"

#include <chrono>
#include <curses.h>

namespace {

int pending_scan = -1; // the second byte of an extended key

// A read that comes back at once with nothing, many times in a row, means
// the terminal has gone (its input is at an end).
constexpr auto QUICK_READ = std::chrono::milliseconds(20);
constexpr int QUICK_READS_MAX = 200;

// Reads one key from the terminal: its DOS bytes in out, and how many.
int read_key_bytes(unsigned char out[2]) {
    int quick_reads = 0;
    term_show();
    for (;;) {
        auto start = std::chrono::steady_clock::now();
        wint_t ch = 0;
        int got = wget_wch(stdscr, &ch);
        term_stop_if_signalled();
        if (got == ERR) {
            bool quick = std::chrono::steady_clock::now() - start < QUICK_READ;
            quick_reads = quick ? quick_reads + 1 : 0;
            if (quick_reads > QUICK_READS_MAX)
                fatal_exit(1, "\nconsole: the terminal gives no more input\n");
            continue;
        }
        quick_reads = 0;
        if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
            term_show_anew();
            continue;
        }
        if (term_too_small()) continue; // nothing on screen to act on
        int n = dos_key_bytes(got == KEY_CODE_YES, static_cast<int>(ch), out);
        if (n) return n;
    }
}

} // namespace

int term_getkey() {
    if (!term_started()) fatal_exit(1, "\nconsole: the terminal is closed\n");
    if (pending_scan >= 0) {
        int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    unsigned char bytes[2];
    if (read_key_bytes(bytes) == 2) pending_scan = bytes[1];
    return bytes[0];
}

// The line input: typed bytes are echoed at the cursor; backspace takes
// one back, ESC the whole line, ENTER ends it; extended keys do nothing.
void term_gets(char* buf, int size) {
    if (size <= 0) return;
    int n = 0;
    for (;;) {
        int key = term_getkey();
        if (key == 0) {
            term_getkey();
            continue;
        }
        if (key == '\r') break;
        if (key == 8 || key == 27) {
            for (int back = key == 8 ? 1 : n; back > 0 && n > 0; back--, n--)
                term_screen.erase_back();
            continue;
        }
        if (key < ' ' || n >= size - 1) continue;
        buf[n++] = static_cast<char>(key);
        term_screen.echo(key);
    }
    buf[n] = 0;
}
