// The subject under which an article is threaded.
#include "reader/reader.h"

#include <cstring>

namespace {

constexpr int SUBJECT_MAX = 58;

// Space, tab, line feed, vertical tab, form feed, carriage return.
bool is_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

char* skip_blanks(char* p) {
    while (is_blank(*p)) p++;
    return p;
}

// "re:" in any mix of letter case.
bool is_reply_prefix(const char* p) {
    return (p[0] | 0x20) == 'r' && (p[1] | 0x20) == 'e' && p[2] == ':';
}

bool is_line_end(char c) {
    return c == '\n' || c == '\t' || c == '\r';
}

} // namespace

// Normalises a subject in place (a buffer of at least 60 bytes): cut to 58
// characters, leading blanks and any run of "re:" prefixes (each with the
// blanks after it) removed, "<no subject>" for nothing left, and line
// ends, tabs and carriage returns taken off the end. Trailing spaces stay.
void clean_subject(char* subject) {
    subject[SUBJECT_MAX] = 0;
    char* p = skip_blanks(subject);
    while (is_reply_prefix(p)) p = skip_blanks(p + 3);
    size_t n = std::strlen(p);
    if (n == 0) {
        std::strcpy(subject, "<no subject>");
        return;
    }
    if (p != subject) std::memmove(subject, p, n + 1);
    while (is_line_end(subject[n - 1])) subject[--n] = 0;
}
