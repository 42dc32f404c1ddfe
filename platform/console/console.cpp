// The console calls, dispatched to the backend in use.
#include "console.h"
#include "console_backend.h"
#include "terminal_map.h"

#include "platform/unicode.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Every call goes through this pointer. con_close leaves it set, so later calls still reach the
// backend that was closed.
const CONSOLE_BACKEND* in_use = nullptr;

// A program that opened no console gets the in-memory one at its first call, so the pointer is
// never null here.
const CONSOLE_BACKEND& use() {
    if (!in_use) in_use = &memory_console();
    return *in_use;
}
} // namespace

void con_open_terminal() {
    in_use = &terminal_console();
}
// memory_console() empties the screen and both scripts, so keys and lines must be scripted after
// this call.
void con_open_memory() {
    in_use = &memory_console();
}

void con_close() {
    if (in_use) in_use->close();
}

void con_clear() {
    use().clear();
}
void con_clear_eol() {
    use().clear_eol();
}
void con_goto(int col, int row) {
    use().go_to(col, row);
}
int con_col() {
    return use().col();
}
int con_row() {
    return use().row();
}
void con_textcolor(int colour) {
    use().textcolor(colour);
}
void con_textbackground(int colour) {
    use().textbackground(colour);
}
void con_putc(int ch) {
    use().put(ch < 0 ? STAND_IN : static_cast<char32_t>(ch));
}

void con_puts(const char* s) {
    for (const char* end = s + std::strlen(s); s < end;) use().put(utf8_next(&s, end));
}

int con_puts_cut(const char* s, int columns) {
    const char* end = s + fit_columns(s, std::strlen(s), columns);
    int used = 0;
    while (s < end) {
        char32_t ch = utf8_next(&s, end);
        // put() would move the cursor for these two, which would break the promise of one piece of
        // a row.
        if (ch == '\r' || ch == '\n') ch = STAND_IN;
        int w = char_columns(ch);
        used += w < 0 ? 1 : w;
        use().put(ch);
    }
    return used;
}

int con_columns(const char* s) {
    return text_columns(s, std::strlen(s));
}

char32_t con_pc_glyph(unsigned char byte) {
    return cp437_to_unicode(byte);
}

void con_printf(const char* fmt, ...) {
    char small[512];
    va_list ap;
    va_start(ap, fmt);
    int len = std::vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (len < 0) return;
    // vsnprintf returns the length without the final 0: 511 bytes still fit, 512 take the second
    // pass.
    if (static_cast<size_t>(len) < sizeof small) {
        con_puts(small);
        return;
    }
    std::string big(static_cast<size_t>(len) + 1, '\0');
    // The first pass used up the argument list, so it must be started again.
    va_start(ap, fmt);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    va_end(ap);
    con_puts(big.c_str());
}

void con_delline() {
    use().delline();
}
void con_insline() {
    use().insline();
}
void con_flush() {
    use().flush();
}
int con_getkey() {
    return use().getkey();
}
void con_gets(char* buf, int size) {
    use().gets(buf, size);
}
