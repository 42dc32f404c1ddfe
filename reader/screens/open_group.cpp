// The group whose threads are on the screen: who it was when they were
// loaded, so that no article is taken from a rewritten text by old offsets.
#include "screens.h"

#include "newsstore/newsstore.h"

namespace wrenrd {

namespace {

ACTIVE* open_group = nullptr;
GROUP_IDENTITY identity{};

} // namespace

void note_open_group(ACTIVE* group, const GROUP_IDENTITY& opened) {
    open_group = group;
    identity = opened;
}

void forget_open_group() {
    open_group = nullptr;
}

bool open_group_changed() {
    return open_group && group_changed(open_group, identity);
}

} // namespace wrenrd
