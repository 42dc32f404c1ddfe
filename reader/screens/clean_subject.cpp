// The subject under which an article is threaded.
#include "screens.h"
#include "subject_table.h"

#include "reader/headers/headers.h"

#include "platform/unicode.h"

#include <cstring>

namespace wrenrd {

namespace {

constexpr const char NO_SUBJECT[] = "<no subject>";

bool is_line_end(char c) {
    return c == '\n' || c == '\t' || c == '\r';
}

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The bytes of the first 58 characters of p (a character being a byte that
// begins one and the continuation bytes after it), at most the subject's
// room: a character that would not fit whole is left out.
size_t subject_length(const char* p) {
    size_t ascii = strnlen(p, SUBJECT_CHARS);
    if (all_ascii(p, ascii + 1)) return ascii; // the byte after them too
    size_t n = 0;
    for (int characters = 0; p[n]; n++)
        if (!is_continuation(p[n]) && ++characters > SUBJECT_CHARS) break;
    if (n > SUBJECT_SIZE - 1)
        for (n = SUBJECT_SIZE - 1; n > 0 && is_continuation(p[n]);) n--;
    return n;
}

} // namespace

// The subject of a text field normalised into out (SUBJECT_SIZE bytes), as
// clean_subject makes it of a copy of the field: leading blanks and any run
// of "re:" prefixes (each with the blanks after it) removed, then cut to 58
// characters (of UTF-8), "<no subject>" for nothing left, and line ends,
// tabs and carriage returns taken off the end. Trailing spaces stay. The prefixes
// go before the cut, so that a reply to a long subject keeps as much of it
// as the article it answers and joins its thread. out may be the field
// itself. Returns the length.
size_t normalise_subject(char* out, const char* field) {
    const char* p = skip_reply_prefixes(field);
    size_t n = subject_length(p);
    if (n == 0) {
        std::strcpy(out, NO_SUBJECT);
        return sizeof NO_SUBJECT - 1;
    }
    std::memmove(out, p, n);
    while (n > 0 && is_line_end(out[n - 1])) n--;
    out[n] = 0;
    return n;
}

// Normalises a subject in place (a buffer of at least SUBJECT_SIZE bytes).
void clean_subject(char* subject) {
    normalise_subject(subject, subject);
}

} // namespace wrenrd
