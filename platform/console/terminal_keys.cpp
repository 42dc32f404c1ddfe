// Keys from the terminal in the DOS form, and the echoed input line.
#include "terminal.h"
#include "terminal_map.h"

#include "platform/fatal.h"
#include "platform/unicode.h"

#include <chrono>
#include <curses.h>
#include <string>
#include <vector>

namespace {

int pending_scan = -1; // the second byte of an extended key

// A read that comes back at once with nothing, many times in a row, means
// the terminal has gone (its input is at an end).
constexpr auto QUICK_READ = std::chrono::milliseconds(20);
constexpr int QUICK_READS_MAX = 200;

// Reads one key from the terminal: its DOS codes in out, and how many.
int read_key_codes(int out[2]) {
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
        int n = dos_key_codes(got == KEY_CODE_YES, static_cast<int>(ch), out);
        if (n) return n;
    }
}

// The sequences terminals send for the reader's keys besides the ones
// their terminfo entry names: a terminal emulator that calls itself
// "xterm" may send Home and End as the console does (ESC [ 1 ~), tmux
// sends them so whatever TERM says, rxvt has its own. Unknown to curses,
// such a key would arrive as ESC and its letters.
struct KEY_SEQUENCE {
    const char* sequence;
    int curses_key;
};

const KEY_SEQUENCE other_sequences[] = {
    {"\033[1~", KEY_HOME},  {"\033[7~", KEY_HOME},  {"\033[H", KEY_HOME},   {"\033OH", KEY_HOME},
    {"\033[4~", KEY_END},   {"\033[8~", KEY_END},   {"\033[F", KEY_END},    {"\033OF", KEY_END},
    {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE}, {"\033[A", KEY_UP},     {"\033OA", KEY_UP},
    {"\033[B", KEY_DOWN},   {"\033OB", KEY_DOWN},   {"\033[C", KEY_RIGHT},  {"\033OC", KEY_RIGHT},
    {"\033[D", KEY_LEFT},   {"\033OD", KEY_LEFT},   {"\033OP", KEY_F(1)},   {"\033[11~", KEY_F(1)},
    {"\033[[A", KEY_F(1)},  {"\033OQ", KEY_F(2)},   {"\033[12~", KEY_F(2)}, {"\033[[B", KEY_F(2)},
};

} // namespace

void term_learn_keys() {
    for (const KEY_SEQUENCE& k : other_sequences)
        if (key_defined(k.sequence) == 0) define_key(k.sequence, k.curses_key);
}

int term_getkey() {
    if (!term_started()) fatal_exit(1, "\nconsole: the terminal is closed\n");
    if (pending_scan >= 0) {
        int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    int codes[2];
    if (read_key_codes(codes) == 2) pending_scan = codes[1];
    return codes[0];
}

// The line input: typed characters are echoed at the cursor and kept as
// UTF-8; backspace takes one back (with the marks that joined it), ESC the
// whole line, ENTER ends it; extended keys do nothing.
void term_gets(char* buf, int size) {
    if (size <= 0) return;
    std::string line;
    std::vector<size_t> starts; // where each echoed character begins in line
    for (;;) {
        int key = term_getkey();
        if (key == 0) {
            term_getkey();
            continue;
        }
        if (key == '\r') break;
        if (key == 8 || key == 27) {
            for (size_t back = key == 8 ? 1 : starts.size(); back > 0 && !starts.empty(); back--) {
                line.resize(starts.back());
                starts.pop_back();
                term_screen.erase_back();
            }
            continue;
        }
        if (key < ' ' || (key >= 0x7F && key < 0xA0)) continue; // control characters
        std::string typed;
        utf8_append(typed, static_cast<char32_t>(key));
        if (line.size() + typed.size() > static_cast<size_t>(size - 1)) continue;
        if (char_columns(static_cast<char32_t>(key)) != 0 || starts.empty())
            starts.push_back(line.size());
        line += typed;
        term_screen.echo(static_cast<char32_t>(key));
    }
    line.copy(buf, line.size());
    buf[line.size()] = 0;
}
