// The subject under which an article is threaded.
#include "subject_table.h"

#include <cstring>

namespace {

constexpr int SUBJECT_MAX = 58;
constexpr const char NO_SUBJECT[] = "<no subject>";

// Space, tab, line feed, vertical tab, form feed, carriage return.
bool is_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// "re:" in any mix of letter case.
bool is_reply_prefix(const char* p) {
    return (p[0] | 0x20) == 'r' && (p[1] | 0x20) == 'e' && p[2] == ':';
}

bool is_line_end(char c) {
    return c == '\n' || c == '\t' || c == '\r';
}

} // namespace

const char* skip_reply_prefixes(const char* subject) {
    const char* p = subject;
    while (is_blank(*p)) p++;
    while (is_reply_prefix(p))
        for (p += 3; is_blank(*p);) p++;
    return p;
}

// The subject of a text field normalised into out (60 bytes), as
// clean_subject makes it of a copy of the field: leading blanks and any run
// of "re:" prefixes (each with the blanks after it) removed, then cut to 58
// characters, "<no subject>" for nothing left, and line ends, tabs and
// carriage returns taken off the end. Trailing spaces stay. The prefixes
// go before the cut, so that a reply to a long subject keeps as much of it
// as the article it answers and joins its thread. out may be the field
// itself. Returns the length.
size_t normalise_subject(char* out, const char* field) {
    const char* p = skip_reply_prefixes(field);
    size_t n = strnlen(p, SUBJECT_MAX);
    if (n == 0) {
        std::strcpy(out, NO_SUBJECT);
        return sizeof NO_SUBJECT - 1;
    }
    std::memmove(out, p, n);
    while (n > 0 && is_line_end(out[n - 1])) n--;
    out[n] = 0;
    return n;
}

// Normalises a subject in place (a buffer of at least 60 bytes).
void clean_subject(char* subject) {
    normalise_subject(subject, subject);
}
