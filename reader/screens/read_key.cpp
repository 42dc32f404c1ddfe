// Keys as the screens take them.
#include "reader/reader.h"

#include "platform/console/console.h"

namespace wrenrd {

int read_key() {
    int key = con_getkey();
    if (key != 0) return key;
    return KEY_EXTENDED + con_getkey();
}

} // namespace wrenrd
