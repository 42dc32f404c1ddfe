// Small text helpers shared by the library and the programs.
#include "newsstore/newsstore.h"

#include <cctype>
#include <cstring>

// Bounded copying, word splitting and letter-case-blind comparison of zero-terminated text; copies
// too long for their buffer are cut to size - 1 characters and still terminated.
void copy_text(char* dst, const char* src, size_t size) {
    if (size == 0) return;
    size_t n = std::strlen(src);
    if (n >= size) n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

// Returns the place behind the whole word even when only part of it fitted, so a loop resumes at
// the next word.
const char* copy_word(const char* text, const char* breaks, char* word, size_t size) {
    text += std::strspn(text, breaks);
    size_t length = std::strcspn(text, breaks);
    if (length == 0 || size == 0) return nullptr;
    size_t kept = length < size ? length : size - 1;
    std::memcpy(word, text, kept);
    word[kept] = 0;
    return text + length;
}

// Without next_ends_name, a name cut off at the end is dropped: "ab,cd" with length 5 gives 3, and
// 0 when no separator is found.
size_t whole_names_length(const char* line, size_t length, bool next_ends_name) {
    if (next_ends_name) return length;
    while (length > 0 && !std::strchr(" \t\r\n,:", line[length - 1])) length--;
    return length;
}

static int fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

int text_compare_nocase(const char* a, const char* b) {
    for (;; a++, b++) {
        int d = fold(static_cast<unsigned char>(*a)) - fold(static_cast<unsigned char>(*b));
        // With d zero both characters are equal, so testing *a alone finds the common end.
        if (d || !*a) return d;
    }
}

int text_compare_nocase_n(const char* a, const char* b, size_t n) {
    for (; n; n--, a++, b++) {
        int d = fold(static_cast<unsigned char>(*a)) - fold(static_cast<unsigned char>(*b));
        if (d || !*a) return d;
    }
    return 0;
}
