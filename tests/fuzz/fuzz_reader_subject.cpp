// clean_subject and normalise_subject (which the thread loading uses on
// the index line's whole subject field) on any subject field: the result is
// what the threading rule makes of the field, fits the thread's subject,
// and a second cleaning changes nothing. The thread subject that loading
// decodes from the field is well-formed UTF-8 of at most 58 characters, and
// the same when it is asked again.
#include "reader/screens/screens.h"
#include "reader/screens/subject_table.h"
#include "reader/screens/thread_subject.h"

#include "platform/unicode.h"

#include "fuzz_support.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace wrenrd;

namespace {

bool is_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool continues(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first 58 characters of s (a character: a byte that begins one and
// the continuation bytes after it), no more than SUBJECT_SIZE - 1 bytes of
// whole characters.
std::string first_characters(const std::string& s) {
    size_t n = 0;
    for (int characters = 0; n < s.size(); n++)
        if (!continues(s[n]) && ++characters > SUBJECT_CHARS) break;
    if (n > SUBJECT_SIZE - 1)
        for (n = SUBJECT_SIZE - 1; n > 0 && continues(s[n]);) n--;
    return s.substr(0, n);
}

// The rule, written out: leading blanks and any run of "re:" (any letter
// case, each with the blanks after it) taken off; the first 58 characters
// of the rest; "<no subject>" when nothing is left; line ends, tabs and
// carriage returns taken off the end.
std::string expected(const std::string& field) {
    std::string s = field;
    size_t p = 0;
    for (;;) {
        while (p < s.size() && is_blank(s[p])) p++;
        if (s.size() - p >= 3 && (s[p] | 0x20) == 'r' && (s[p + 1] | 0x20) == 'e' &&
            s[p + 2] == ':')
            p += 3;
        else
            break;
    }
    s = first_characters(s.substr(p));
    if (s.empty()) return "<no subject>";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s;
}

// normalise_subject on the whole field (an index line's may be longer than
// a thread's subject), from and into buffers of exactly their size.
void check_normalised(const std::string& whole) {
    char* field = static_cast<char*>(std::malloc(whole.size() + 1));
    std::memcpy(field, whole.c_str(), whole.size() + 1);
    char* out = static_cast<char*>(std::malloc(SUBJECT_SIZE));
    size_t n = normalise_subject(out, field);
    std::string want = expected(whole);
    if (out != want || n != want.size())
        fuzz_fail("\"%s\" normalised into \"%s\" (%zu)", whole.c_str(), out, n);
    std::free(out);
    std::free(field);
}

void check_decoded(SUBJECT_DECODER* decoder, const std::string& field) {
    char first[SUBJECT_SIZE], again[SUBJECT_SIZE];
    size_t n = thread_subject(decoder, first, field.c_str(), field.size());
    if (n != std::strlen(first) || n >= SUBJECT_SIZE) fuzz_fail("a thread subject of %zu bytes", n);
    if (!utf8_valid(first, n)) fuzz_fail("the thread subject of \"%s\" is no UTF-8", field.c_str());
    size_t characters = 0;
    for (size_t i = 0; i < n; i++) characters += !continues(first[i]);
    if (characters > SUBJECT_CHARS) fuzz_fail("a thread subject of %zu characters", characters);
    if (thread_subject(decoder, again, field.c_str(), field.size()) != n ||
        std::strcmp(first, again) != 0)
        fuzz_fail("\"%s\" decoded twice differs", field.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string field(reinterpret_cast<const char*>(data), size);
    field = field.substr(0, std::strlen(field.c_str()));
    check_normalised(field);
    SUBJECT_DECODER decoder;
    subject_decoder_open(&decoder);
    check_decoded(&decoder, field);
    subject_decoder_close(&decoder);
    if (field.size() > SUBJECT_SIZE - 1) field.resize(SUBJECT_SIZE - 1);
    // a buffer of exactly the thread's size, so that a step past it shows
    char* subject = static_cast<char*>(std::malloc(SUBJECT_SIZE));
    std::memcpy(subject, field.c_str(), field.size() + 1);
    clean_subject(subject);
    std::string once = subject;
    if (once != expected(field)) fuzz_fail("\"%s\" cleaned into \"%s\"", field.c_str(), subject);
    clean_subject(subject);
    if (once != subject)
        fuzz_fail("a second cleaning of \"%s\" gives \"%s\"", once.c_str(), subject);
    std::free(subject);
    return 0;
}
