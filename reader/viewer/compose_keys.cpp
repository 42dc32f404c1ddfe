// The keys of the questions that mail and posting ask.
#include "compose.h"

#include "platform/console/console.h"

#include <cstring>

namespace {

// One key; an extended key (0 and its scan code) is read whole and gives 0.
int next_key() {
    int key = con_getkey();
    if (key == 0) con_getkey();
    return key;
}

} // namespace

int read_choice(const char* choices) {
    for (;;) {
        int key = next_key();
        if (key != 0 && std::strchr(choices, key)) return key;
    }
}

void wait_key() {
    next_key();
}

bool ask_yes(const char* question) {
    show_message(question);
    return read_choice("yn") == 'y';
}
