// The subject of a reply, and the reply prefixes of a subject.
#include "headers.h"

namespace wrenrd {

namespace {

// Space, tab, line feed, vertical tab, form feed, carriage return.
bool is_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// "re:" in any mix of letter case.
bool is_reply_prefix(const char* p) {
    return (p[0] | 0x20) == 'r' && (p[1] | 0x20) == 'e' && p[2] == ':';
}

} // namespace

const char* skip_reply_prefixes(const char* subject) {
    const char* p = subject;
    while (is_blank(*p)) p++;
    while (is_reply_prefix(p))
        for (p += 3; is_blank(*p);) p++;
    return p;
}

std::string reply_subject(const std::string& subject) {
    return "Re: " + std::string(skip_reply_prefixes(subject.c_str()));
}

} // namespace wrenrd
