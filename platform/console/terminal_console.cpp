// Placeholder until the terminal backend is built: the reader cannot take
// over a terminal yet.
#include "console_backend.h"

#include "platform/fatal.h"

const CONSOLE_BACKEND& terminal_console() {
    fatal_exit(1, "wrenrd: the terminal console is not built yet\n");
}
