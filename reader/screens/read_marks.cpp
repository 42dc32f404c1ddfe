// Marking a whole group read on the user's word (the marks themselves are
// the news store's, newsstore/active/read_flags.cpp).
#include "screens.h"

#include "reader/reader.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"

namespace wrenrd {

// Asks, and on "y" marks every article of the group read ("n" and ESC
// change nothing). Only memory changes; the rc file is written at the end.
void mark_all_read(ACTIVE* group) {
    show_message("Mark all articles as read (y/n)? ");
    int key;
    do key = read_key();
    while (key != 'y' && key != 'n' && key != KEY_ESC);
    if (key == 'y') mark_group_read(group);
}

} // namespace wrenrd
