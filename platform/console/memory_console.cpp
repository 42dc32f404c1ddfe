// The in-memory console: the cell screen, with keys and input lines taken
// from a script. A test that runs out of script has gone wrong; it stops
// with a clear message instead of waiting for ever.
#include "console.h"
#include "console_backend.h"

#include "platform/fatal.h"
#include "platform/unicode.h"

#include <cstring>
#include <deque>

namespace {

// One screen and one pair of scripts serve the whole process; the script and cell functions below
// work on them directly.
CELL_SCREEN screen;
std::deque<int> keys;
std::deque<std::string> lines;

int next_key() {
    if (keys.empty()) fatal_exit(99, "\nconsole: the script has no key left\n");
    int k = keys.front();
    keys.pop_front();
    return k;
}

// The line cut to size - 1 bytes of whole characters, echoed as typed.
void next_line(char* buf, int size) {
    if (lines.empty()) fatal_exit(99, "\nconsole: the script has no input line left\n");
    std::string line = lines.front();
    // The line is used up even when the buffer has no room, and what is cut off is not kept for
    // the next read.
    lines.pop_front();
    if (size <= 0) return;
    const char* end = line.data() + line.size();
    const char* p = line.data();
    size_t n = 0;
    while (p < end) {
        const char* start = p;
        char32_t ch = utf8_next(&p, end);
        // With size 5 there is room for 4 bytes: of "abcé" the é would need bytes 4 and 5, so the
        // result is "abc" and nothing after it is echoed.
        if (n + static_cast<size_t>(p - start) > static_cast<size_t>(size - 1)) break;
        std::memcpy(buf + n, start, static_cast<size_t>(p - start));
        n += static_cast<size_t>(p - start);
        screen.echo(ch);
    }
    buf[n] = 0;
}

// The entries are matched by position, so their order must be that of CONSOLE_BACKEND. The column
// is given as 80 while a wrap is pending (col 81), and colours are masked to 0-15.
const CONSOLE_BACKEND backend = {
    [] {},
    [] { screen.clear(); },
    [] { screen.clear_eol(); },
    [](int c, int r) { screen.go_to(c, r); },
    [] { return screen.col > 80 ? 80 : screen.col; },
    [] { return screen.row; },
    [](int c) { screen.fg = c & 15; },
    [](int c) { screen.bg = c & 15; },
    [](char32_t ch) { screen.put(ch); },
    [] { screen.delline(); },
    [] { screen.insline(); },
    [] {},
    next_key,
    next_line,
};

} // namespace

// Each call starts afresh, which is why use() calls it just once and keeps the pointer.
const CONSOLE_BACKEND& memory_console() {
    screen = CELL_SCREEN{};
    keys.clear();
    lines.clear();
    return backend;
}

// The string needs its explicit length when it holds 0 bytes. The bytes 0, 0x48 queue the two keys
// 0 and 0x48, as a terminal's Up key would give them.
void con_script_keys(const std::string& script) {
    const char* end = script.data() + script.size();
    for (const char* p = script.data(); p < end;) {
        if (*p == 0) {
            keys.push_back(0);
            // The scan code is taken as a raw byte, not as UTF-8; a 0 at the very end is queued
            // alone.
            if (++p < end) keys.push_back(static_cast<unsigned char>(*p++));
            continue;
        }
        keys.push_back(static_cast<int>(utf8_next(&p, end)));
    }
}

void con_script_line(const std::string& line) {
    lines.push_back(line);
}

// A position off the screen reads as a default cell, a blank in colour 7 on 0, instead of reaching
// outside the array.
static const CELL& cell(int col, int row) {
    static const CELL outside{};
    if (col < 1 || col > 80 || row < 1 || row > 25) return outside;
    return screen.cells[row - 1][col - 1];
}

char32_t con_cell_char(int col, int row) {
    return cell(col, row).ch;
}
int con_cell_fg(int col, int row) {
    return cell(col, row).fg;
}
int con_cell_bg(int col, int row) {
    return cell(col, row).bg;
}

std::string con_row_text(int row) {
    if (row < 1 || row > 25) return std::string(80, ' ');
    return cells_text(screen.cells[row - 1]);
}
