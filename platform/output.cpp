/*
 * Sends formatted text to the standard streams, and converts code page 437 text for terminals
 * whose locale names UTF-8.
 */
#include "output.h"

#include "charset.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void out_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stdout, fmt, ap);
    va_end(ap);
}

void err_printf(const char* fmt, ...) {
    // Output still buffered goes out first, so that an error message appears after the text
    // printed before it.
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
        // Unset and empty variables are passed over; the first with a value decides alone, so
        // LC_ALL=C beats LANG=en_US.UTF-8.
        if (!v || !*v) continue;
        std::string value = v;
        for (char& c : value)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return value.find("UTF-8") != std::string::npos || value.find("UTF8") != std::string::npos;
    }
    return false;
}

} // namespace

std::string plat_pc_text(const char* cp437_text) {
    if (!locale_is_utf8()) return cp437_text;
    std::string out;
    // A failed conversion returns the original bytes, not a partly filled out.
    if (!convert_to_utf8("CP437", cp437_text, std::strlen(cp437_text), out)) return cp437_text;
    return out;
}
