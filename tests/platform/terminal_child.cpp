// Runs in a real terminal for the terminal tests: a screen with colours and
// glyphs, then one action per key until "q":
//   r  runs an outside command that waits for a line
//   l  reads an echoed line and shows it
//   f  stops fatally
// Every other key is added, as its byte values, to the key row.
#include "platform/command.h"
#include "platform/console/console.h"
#include "platform/fatal.h"

#include <cstdio>
#include <string>

namespace {

std::string key_row = "keys:";

void draw() {
    con_textbackground(0);
    con_textcolor(7);
    con_clear();
    con_textbackground(7);
    con_textcolor(0);
    con_clear_eol();
    con_puts("terminal child");
    con_goto(1, 2);
    con_textbackground(1);
    con_textcolor(14);
    con_puts("glyphs: \u2191\u2193\u2192\u2190\u03b1 \u2500\u2502 \u00e4 \u4e2d\u6587| "
             "nai\u0308ve \x01|");
    con_textbackground(0);
    con_textcolor(7);
    con_goto(1, 25);
    con_puts("bottom row");
}

void show_keys() {
    con_goto(1, 5);
    con_clear_eol();
    con_puts(key_row.c_str());
}

void read_a_line() {
    con_goto(1, 7);
    con_puts("line: ");
    char line[16];
    con_gets(line, sizeof line);
    con_goto(1, 8);
    con_printf("got [%s]", line);
}

} // namespace

int main() {
    con_open_terminal();
    draw();
    for (;;) {
        show_keys();
        int key = con_getkey();
        if (key == 'q') break;
        if (key == 'r')
            plat_run({"sh", "-c", "echo in the command; read answer"});
        else if (key == 'l')
            read_a_line();
        else if (key == 'f')
            fatal_exit(3, "fatal stop, message after the terminal came back\n");
        else
            key_row += " " + std::to_string(key);
    }
    con_close();
    std::printf("terminal closed\n");
    return 0;
}
