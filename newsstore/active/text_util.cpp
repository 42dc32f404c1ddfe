// Small text helpers shared by the library and the programs.
#include "newsstore/newsstore.h"

#include <cctype>
#include <cstring>

void copy_text(char* dst, const char* src, size_t size) {
    if (size == 0) return;
    size_t n = std::strlen(src);
    if (n >= size) n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

static int fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int text_compare_nocase(const char* a, const char* b) {
    for (;; a++, b++) {
        int d = fold(static_cast<unsigned char>(*a)) - fold(static_cast<unsigned char>(*b));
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
