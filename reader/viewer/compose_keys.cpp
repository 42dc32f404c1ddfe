// The keys of the questions that mail and posting ask.
#include "compose.h"

#include "reader/reader.h"

#include <cstring>

namespace wrenrd {

int read_choice(const char* choices) {
    for (;;) {
        int key = read_key();
        // a typed character beyond ASCII is none of the letters (strchr would
        // see only its lowest byte)
        if (key > 0 && key < 0x80 && std::strchr(choices, key)) return key;
    }
}

void wait_key() {
    read_key();
}

bool ask_yes(const char* question) {
    show_message(question);
    return read_choice("yn") == 'y';
}

} // namespace wrenrd
