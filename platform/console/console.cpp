// The console calls, dispatched to the backend in use.
#include "console.h"
#include "console_backend.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
const CONSOLE_BACKEND* in_use = nullptr;

const CONSOLE_BACKEND& use() {
    if (!in_use) in_use = &memory_console();
    return *in_use;
}
} // namespace

void con_open_terminal() {
    in_use = &terminal_console();
}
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
    use().put(ch & 0xFF);
}

void con_puts(const char* s) {
    for (; *s; s++) use().put(static_cast<unsigned char>(*s));
}

void con_printf(const char* fmt, ...) {
    char small[512];
    va_list ap;
    va_start(ap, fmt);
    int len = std::vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (len < 0) return;
    if (static_cast<size_t>(len) < sizeof small) {
        con_puts(small);
        return;
    }
    std::string big(static_cast<size_t>(len) + 1, '\0');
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
