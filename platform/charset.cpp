#include "charset.h"

#include "unicode.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace {

// The converters opened so far, the one used last first; a name that no
// converter has is remembered as such.
struct CONVERTER {
    std::string name;
    iconv_t cd;
};

constexpr size_t KEPT_MAX = 16;
CONVERTER kept[KEPT_MAX];
size_t kept_count = 0;

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);

// Only a plain name goes to the library (no "//" suffix, no path).
bool plain_name(const char* name) {
    size_t n = std::strlen(name);
    if (n == 0 || n > 40) return false;
    for (const char* p = name; *p; p++)
        if (!std::strchr("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.:+", *p))
            return false;
    return true;
}

iconv_t converter(const char* name) {
    for (size_t i = 0; i < kept_count; i++)
        if (kept[i].name == name) {
            if (i > 0) std::swap(kept[i], kept[0]);
            return kept[0].cd;
        }
    iconv_t cd = plain_name(name) ? iconv_open("UTF-8", name) : NO_CONVERTER;
    if (kept_count == KEPT_MAX) {
        kept_count--;
        if (kept[kept_count].cd != NO_CONVERTER) iconv_close(kept[kept_count].cd);
    }
    for (size_t i = kept_count++; i > 0; i--) kept[i] = std::move(kept[i - 1]);
    kept[0] = CONVERTER{name, cd};
    return cd;
}

// What a converter gave that is no well-formed UTF-8 (a converter from a
// UTF-8 of old passes on sequences of up to six bytes) becomes stand-ins.
void make_well_formed(std::string& out, size_t from) {
    if (utf8_valid(out.data() + from, out.size() - from)) return;
    std::string part = out.substr(from);
    out.resize(from);
    for (const char *p = part.data(), *end = p + part.size(); p < end;)
        utf8_append(out, utf8_next(&p, end));
}

} // namespace

bool convert_to_utf8(const char* charset, const char* in, size_t n, std::string& out) {
    iconv_t cd = converter(charset);
    if (cd == NO_CONVERTER) return false;
    size_t start = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // the initial shift state
    char buffer[1024];
    char* from = const_cast<char*>(in);
    size_t left = n;
    while (left > 0) {
        char* to = buffer;
        size_t room = sizeof buffer;
        size_t done = iconv(cd, &from, &left, &to, &room);
        out.append(buffer, static_cast<size_t>(to - buffer));
        if (done != static_cast<size_t>(-1) || errno == E2BIG) continue;
        utf8_append(out, STAND_IN); // EILSEQ: a byte the set has not; EINVAL: cut short
        if (errno == EINVAL) break;
        from++;
        left--;
    }
    char* to = buffer;
    size_t room = sizeof buffer;
    iconv(cd, nullptr, nullptr, &to, &room); // the end of a stateful set's text
    out.append(buffer, static_cast<size_t>(to - buffer));
    make_well_formed(out, start);
    return true;
}

bool charset_known(const char* charset) {
    return converter(charset) != NO_CONVERTER;
}
