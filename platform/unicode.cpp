/*
 * Decodes and encodes UTF-8 by hand, and takes widths and the lower case of non-ASCII characters
 * from the C library. utf8_next is the one decoder: the validity check, the column counts and the
 * case folding step through text with it, so they agree on where a character ends and what a bad
 * byte becomes. Callers of wcwidth or towlower first hold an IN_UTF8_LOCALE, which switches the
 * calling thread's locale and puts it back on return; columns_here and shown_columns rely on their
 * caller for that.
 */
#include "unicode.h"

#include <clocale>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <locale.h>

namespace {

// The C.UTF-8 locale's character classes, for this thread while a call
// runs; none where the system has no UTF-8 locale.
locale_t utf8_locale() {
    // Made once, at the first call, and kept for the whole run; the first name that loads wins.
    static locale_t loc = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, locale_t(0))) return l;
        return locale_t(0);
    }();
    return loc;
}

class IN_UTF8_LOCALE {
  public:
    // uselocale returns the locale it replaces, so previous_ is zero when nothing was switched and
    // the destructor leaves the thread alone.
    IN_UTF8_LOCALE() : previous_(utf8_locale() ? uselocale(utf8_locale()) : locale_t(0)) {}
    ~IN_UTF8_LOCALE() {
        if (previous_) uselocale(previous_);
    }
    IN_UTF8_LOCALE(const IN_UTF8_LOCALE&) = delete;
    IN_UTF8_LOCALE& operator=(const IN_UTF8_LOCALE&) = delete;

  private:
    locale_t previous_;
};

bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The columns of a character in the locale already in use.
int columns_here(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return 1;
    if (ch < 0xA0) return -1; // the control characters of both halves
    if (!utf8_locale()) return 1;
    int w = wcwidth(static_cast<wchar_t>(ch));
    return w > 2 ? 2 : w;
}

int shown_columns(char32_t ch) {
    int w = columns_here(ch);
    return w < 0 ? 1 : w;
}

} // namespace

char32_t utf8_next(const char** p, const char* end) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(*p);
    size_t left = static_cast<size_t>(end - *p);
    // Read unchecked: the caller must have *p before end.
    unsigned char b = s[0];
    *p += 1;
    if (b < 0x80) return b;
    int more;
    char32_t ch, least;
    // C0 and C1 could only begin overlong forms, F5 and up only numbers past 0x10FFFF.
    if (b >= 0xC2 && b <= 0xDF)
        more = 1, ch = b & 0x1F, least = 0x80;
    else if (b >= 0xE0 && b <= 0xEF)
        more = 2, ch = b & 0x0F, least = 0x800;
    else if (b >= 0xF0 && b <= 0xF4)
        more = 3, ch = b & 0x07, least = 0x10000;
    else
        return STAND_IN;
    if (left < static_cast<size_t>(more) + 1) return STAND_IN;
    for (int i = 1; i <= more; i++) {
        if (!is_continuation(s[i])) return STAND_IN;
        // Six more bits from each byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
        ch = (ch << 6) | (s[i] & 0x3F);
    }
    // least catches the longer overlong forms: E0 9F BF gives 0x7FF, below 0x800. *p is still only
    // one byte on.
    if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return STAND_IN;
    *p += more;
    return ch;
}

void utf8_append(std::string& out, char32_t ch) {
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = STAND_IN;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// A word at a time: subjects are looked at by the thousand when a group opens.
bool all_ascii(const char* text, size_t n) {
    uint64_t any = 0;
    size_t i = 0;
    for (uint64_t w; i + 8 <= n; i += 8) {
        std::memcpy(&w, text + i, 8);
        any |= w;
    }
    for (; i < n; i++) any |= static_cast<unsigned char>(text[i]);
    return (any & 0x8080808080808080ull) == 0;
}

bool utf8_valid(const char* text, size_t n) {
    const char* end = text + n;
    for (const char* p = text; p < end;) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            p++;
            continue;
        }
        const char* start = p;
        // A genuine U+FFFD also decodes to STAND_IN but moves p by three bytes; only a bad byte
        // moves it by one.
        if (utf8_next(&p, end) == STAND_IN && p == start + 1) return false;
    }
    return true;
}

int char_columns(char32_t ch) {
    if (ch < 0xA0) return columns_here(ch);
    IN_UTF8_LOCALE here;
    return columns_here(ch);
}

int text_columns(const char* text, size_t n) {
    IN_UTF8_LOCALE here;
    int columns = 0;
    for (const char *p = text, *end = text + n; p < end;)
        columns += shown_columns(utf8_next(&p, end));
    return columns;
}

size_t fit_columns(const char* text, size_t n, int columns) {
    IN_UTF8_LOCALE here;
    const char* end = text + n;
    const char* p = text;
    int used = 0;
    while (p < end) {
        const char* next = p;
        int w = shown_columns(utf8_next(&next, end));
        // A mark of width 0 passes even when the columns are full. With 3 columns and two wide
        // characters the second would make 4, so one column stays unused.
        if (used + w > columns) break;
        used += w;
        p = next;
    }
    return static_cast<size_t>(p - text);
}

char32_t lower_case(char32_t ch) {
    if (ch < 0x80) return ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch;
    IN_UTF8_LOCALE here;
    return static_cast<char32_t>(towlower(static_cast<wint_t>(ch)));
}

std::u32string folded_text(const char* text, size_t n) {
    IN_UTF8_LOCALE here;
    std::u32string out;
    out.reserve(n);
    for (const char *p = text, *end = text + n; p < end;) {
        char32_t ch = utf8_next(&p, end);
        // lower_case returns for ASCII before it would switch the locale; the rest use the switch
        // already made here, not one per character.
        out +=
            ch < 0x80 ? lower_case(ch) : static_cast<char32_t>(towlower(static_cast<wint_t>(ch)));
    }
    return out;
}
