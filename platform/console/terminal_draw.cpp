// Drawing the cell screen on the terminal with curses: the PC colours as
// colour pairs, the cells' characters (or ASCII stand-ins without UTF-8),
// and a notice while the terminal is too small.
#include "terminal.h"
#include "terminal_map.h"

#include "platform/fatal.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
#include <unistd.h>
#include <unordered_map>

CELL_SCREEN term_screen;

namespace {

SCREEN* terminal = nullptr; // the curses screen
bool started = false;
bool lent = false; // an outside command has the terminal
bool utf8 = false;
int colours = 0; // 0: no colour; 8, 16, 256 and more
std::unordered_map<int, short> pairs;
short next_pair = 1;

constexpr int ESC_DELAY_MS = 25;
constexpr int KEY_WAIT_MS = 250; // key reads wake this often to look for stops

// Prefers a UTF-8 character set when the user's locale names one, else
// takes the locale's own (so that typed keys arrive as the characters they
// are); the locale's other rules (numbers, ...) are left as they are.
void choose_character_set() {
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    const char* chosen = "";
    for (const char* n : names)
        if (const char* v = std::getenv(n); v && *v) {
            chosen = v;
            break;
        }
    bool wants_utf8 = std::strstr(chosen, "UTF-8") || std::strstr(chosen, "utf8") ||
                      std::strstr(chosen, "UTF8") || std::strstr(chosen, "utf-8");
    if (!wants_utf8 || !std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// The colour pair of a terminal foreground and background; pair 0 is the
// text colours' light grey on black.
short pair_for(int fg, int bg) {
    if (fg == terminal_fg(7, colours).index && bg == terminal_bg(0, colours)) return 0;
    int key = fg * 1024 + bg;
    auto it = pairs.find(key);
    if (it != pairs.end()) return it->second;
    if (next_pair >= COLOR_PAIRS) return 0;
    init_pair(next_pair, static_cast<short>(fg), static_cast<short>(bg));
    pairs[key] = next_pair;
    return next_pair++;
}

void start_colours() {
    colours = 0;
    pairs.clear();
    next_pair = 1;
    if (!has_colors() || start_color() == ERR) return;
    // A direct-colour terminal counts its colours as RGB values; its first
    // eight are still the usual ones.
    colours = COLORS > 256 ? 8 : COLORS;
    assume_default_colors(terminal_fg(7, colours).index, terminal_bg(0, colours));
}

void draw_cell(int row, int col, const CELL& cell) {
    if (utf8 && cell.ch == WIDE_RIGHT) return; // drawn with its left half
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (colours >= 8) {
        TERM_COLOUR fg = terminal_fg(cell.fg, colours);
        pair = pair_for(fg.index, terminal_bg(cell.bg, colours));
        if (fg.bold) attrs |= A_BOLD;
    } else if (cell.bg == 7 || cell.bg >= 8) {
        attrs |= A_REVERSE; // a light background, as far as a plain terminal can tell it
    }
    wchar_t text[3] = {0, 0, 0};
    if (!utf8)
        text[0] = cell.ch == WIDE_RIGHT ? L' ' : static_cast<wchar_t>(ascii_stand_in(cell.ch));
    else
        text[0] = static_cast<wchar_t>(cell.ch), text[1] = static_cast<wchar_t>(cell.mark);
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(row, col, &cc);
}

const char* terminal_type() {
    const char* type = std::getenv("TERM");
    return type ? type : "";
}

// A terminal without cursor addressing ("dumb", a plain teletype) would
// show the screen as a heap of lines.
bool can_place_cursor() {
    const char* cup = tigetstr("cup");
    return cup && cup != reinterpret_cast<const char*>(-1);
}

void show_notice() {
    erase();
    char notice[160];
    std::snprintf(notice, sizeof notice,
                  "The screen needs %d x %d characters;\n"
                  "this terminal has %d x %d.\n"
                  "Please make the window larger.",
                  TERM_COLS, TERM_ROWS, COLS, LINES);
    mvaddstr(0, 0, notice);
    refresh();
}

} // namespace

void term_start() {
    if (started) return;
    if (!isatty(0) || !isatty(1))
        fatal_exit(1, "console: the screen needs a terminal on standard input and output\n");
    choose_character_set();
    term_catch_signals(); // before curses starts, so that it leaves them to us
    terminal = newterm(nullptr, stdout, stdin);
    if (!terminal) fatal_exit(1, "console: cannot use the terminal type '%s'\n", terminal_type());
    set_term(terminal);
    started = true;
    if (!can_place_cursor()) {
        term_stop();
        fatal_exit(1, "console: the terminal type '%s' cannot place the cursor\n", terminal_type());
    }
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    term_learn_keys();
    wtimeout(stdscr, KEY_WAIT_MS);
    if (!std::getenv("ESCDELAY")) set_escdelay(ESC_DELAY_MS);
    start_colours();
    term_screen = CELL_SCREEN{};
    term_show_anew();
}

void term_stop() {
    if (!started) return;
    started = false;
    lent = false;
    endwin();
    delscreen(terminal);
    terminal = nullptr;
    term_release_signals();
}

bool term_started() {
    return started;
}

void term_lend() {
    if (!started || lent) return;
    lent = true;
    def_prog_mode();
    endwin();
}

void term_take_back() {
    if (!started || !lent) return;
    lent = false;
    reset_prog_mode();
    term_show_anew();
}

bool term_too_small() {
    return started && (LINES < TERM_ROWS || COLS < TERM_COLS);
}

void term_show() {
    if (!started || lent) return;
    term_stop_if_signalled();
    if (term_too_small()) {
        show_notice();
        return;
    }
    for (int r = 0; r < TERM_ROWS; r++)
        for (int c = 0; c < TERM_COLS; c++) draw_cell(r, c, term_screen.cells[r][c]);
    int col = term_screen.col > TERM_COLS ? TERM_COLS : term_screen.col;
    move(term_screen.row - 1, col - 1);
    refresh();
}

void term_show_anew() {
    if (!started || lent) return;
    clear();
    term_show();
}
