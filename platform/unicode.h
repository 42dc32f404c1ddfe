// Text as the screen shows it: UTF-8 taken apart into characters and put
// together again, the columns a character takes on a terminal, and letter
// case for searches. The character rules are those of the C.UTF-8 locale,
// whatever locale the program runs in.
#pragma once

#include <cstddef>
#include <string>

// What stands on the screen for a byte that is no UTF-8 or a character
// that cannot be shown.
inline constexpr char32_t STAND_IN = U'\uFFFD';

// The character that begins at *p (before end), *p moved behind it. A byte
// that begins no well-formed UTF-8 sequence (an overlong form, a surrogate,
// a sequence cut short) gives STAND_IN and moves *p on by that one byte.
char32_t utf8_next(const char** p, const char* end);

// Appends the UTF-8 form of ch (STAND_IN for a number that is no character).
void utf8_append(std::string& out, char32_t ch);

// Whether the n bytes are all ASCII (below 128).
bool all_ascii(const char* text, size_t n);

// Whether the n bytes are well-formed UTF-8 throughout.
bool utf8_valid(const char* text, size_t n);

// The columns ch takes on a terminal: 1, 2 for a wide one (most CJK
// characters), 0 for one that joins the character before it (a combining
// mark), -1 for one that cannot be shown (a control character, a number
// no character has yet).
int char_columns(char32_t ch);

// The columns a UTF-8 text takes, every character that cannot be shown
// counted as its one-column stand-in.
int text_columns(const char* text, size_t n);

// The bytes of the longest start of a UTF-8 text (n bytes) that takes at
// most columns columns; a character is never cut, and the marks that join
// the last character kept are kept with it.
size_t fit_columns(const char* text, size_t n, int columns);

// ch in lower case (itself when it has no lower-case form).
char32_t lower_case(char32_t ch);

// The UTF-8 text in lower case, as characters.
std::u32string folded_text(const char* text, size_t n);
