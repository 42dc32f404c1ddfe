#include "output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>

void out_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stdout, fmt, ap);
    va_end(ap);
}

void err_printf(const char* fmt, ...) {
    std::fflush(stdout);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
}

void out_flush() {
    std::fflush(stdout);
}

const char* plat_strerror(int err) {
    return std::strerror(err);
}

namespace {

bool locale_is_utf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string value = v;
        for (char& c : value)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return value.find("UTF-8") != std::string::npos || value.find("UTF8") != std::string::npos;
    }
    return false;
}

} // namespace

std::string plat_recode(const std::string& text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out(text.size() * 4, '\0');
    char* in = const_cast<char*>(text.data());
    char* at = out.data();
    size_t in_left = text.size(), out_left = out.size();
    size_t done = iconv(cd, &in, &in_left, &at, &out_left);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return text;
    out.resize(out.size() - out_left);
    return out;
}

std::string plat_pc_text(const char* cp437_text) {
    if (!locale_is_utf8()) return cp437_text;
    return plat_recode(cp437_text, "UTF-8", "CP437");
}
