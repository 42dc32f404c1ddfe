#include "reader/reader.h"

#include "platform/console/console.h"

// Reads one key; an extended key is read with its scan code, so that the
// code is never taken for a key of its own.
int read_key() {
    int key = con_getkey();
    if (key == 0) return EXTENDED_KEY + con_getkey();
    return key;
}
