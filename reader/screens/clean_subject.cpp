// The subject under which an article is threaded.
#include "reader/reader.h"

#include <cstring>

namespace {

constexpr int SUBJECT_MAX = 58;
constexpr const char BLANKS[] = " \t\n\v\f\r";

const char* skip_blanks(const char* p) {
    return p + std::strspn(p, BLANKS);
}

} // namespace

// Normalises a subject in place (a buffer of at least 60 bytes): cut to 58
// characters, leading blanks and any run of "re:" prefixes (letter case
// ignored, each with the blanks after it) removed, "<no subject>" for
// nothing left, and line ends, tabs and carriage returns taken off the end.
// Trailing spaces stay.
void clean_subject(char* subject) {
    subject[SUBJECT_MAX] = 0;
    const char* p = skip_blanks(subject);
    while (text_compare_nocase_n(p, "re:", 3) == 0) p = skip_blanks(p + 3);
    std::memmove(subject, p, std::strlen(p) + 1);
    if (!*subject) std::strcpy(subject, "<no subject>");
    size_t n = std::strlen(subject);
    while (n > 0 && std::strchr("\n\t\r", subject[n - 1])) subject[--n] = 0;
}
