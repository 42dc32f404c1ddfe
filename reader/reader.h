// What the modules of wrenrd share: reading a key and the message lines of
// the screen (both in reader/screens). The modules have headers of their
// own: screens/screens.h, viewer/viewer.h, posting/posting.h,
// headers/headers.h, mime/mime.h.
#pragma once

// One key without echo: a plain key as itself (a typed character as its
// Unicode number), an extended key (a 0 and its scan code, console.h) as
// KEY_EXTENDED + the scan code.
inline constexpr int KEY_EXTENDED = 0x110000;
int read_key();

void show_message(const char* text);
void show_prompt(const char* text);
void show_status(const char* text);
