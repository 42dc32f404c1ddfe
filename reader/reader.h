// What the modules of wrenrd share: reading a key, the message lines of
// the screen (both in reader/screens) and the key tables of the screens.
// The modules have headers of their own: screens/screens.h,
// viewer/viewer.h, posting/posting.h, headers/headers.h, mime/mime.h.
#pragma once

#include <cstddef>

namespace wrenrd {

// One key without echo: a plain key as itself (a typed character as its
// Unicode number), an extended key (a 0 and its scan code, console.h) as
// KEY_EXTENDED + the scan code.
inline constexpr int KEY_EXTENDED = 0x110000;
int read_key();

void show_message(const char* text);
void show_prompt(const char* text);
void show_status(const char* text);

// ------------------------------------------------------ the keys of a screen

// What a key leaves behind on a screen: the screen as its action left it
// (STAY), the screen to be drawn anew (REDRAW), the screen to be left
// (LEAVE), or the group to be loaded again because it was rewritten
// meanwhile (RELOAD, the thread list).
enum KEY_RESULT { STAY, REDRAW, LEAVE, RELOAD };

// A screen's keys are a table of these: a key (as read_key gives it) and
// its action on the screen's state.
template <typename SCREEN> struct KEY_ACTION {
    int key;
    KEY_RESULT (*act)(SCREEN& screen);
};

// Runs the action of the key in the table; a key the table does not hold
// does nothing (STAY).
template <typename SCREEN, size_t N>
KEY_RESULT dispatch_key(const KEY_ACTION<SCREEN> (&keys)[N], SCREEN& screen, int key) {
    for (const KEY_ACTION<SCREEN>& k : keys)
        if (k.key == key) return k.act(screen);
    return STAY;
}

} // namespace wrenrd
