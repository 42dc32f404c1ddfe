// Text with bytes over 127: finding them, making UTF-8 of it, the MIME
// header lines that declare it.
#include "headers.h"

#include <iconv.h>

namespace {

// The length of the valid UTF-8 sequence at text[at] (shortest form, no
// surrogates, at most U+10FFFF), or 0.
size_t utf8_length(const std::string& text, size_t at) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) return 1;
    size_t n = c >= 0xC2 && c <= 0xDF   ? 2
               : c >= 0xE0 && c <= 0xEF ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;
    if (n == 0 || at + n > text.size()) return 0;
    unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) ||
        (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F))
        return 0;
    for (size_t i = 1; i < n; i++)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    return n;
}

bool is_utf8(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        size_t n = utf8_length(text, at);
        if (n == 0) return false;
        at += n;
    }
    return true;
}

// Every byte is a character in ISO-8859-1, so the conversion takes the
// whole line.
std::string latin1_to_utf8(const std::string& text) {
    iconv_t cd = iconv_open("UTF-8", "ISO-8859-1");
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out(text.size() * 2, '\0');
    char* in = const_cast<char*>(text.data());
    char* to = out.data();
    size_t in_left = text.size(), out_left = out.size();
    size_t done = iconv(cd, &in, &in_left, &to, &out_left);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return text;
    out.resize(out.size() - out_left);
    return out;
}

} // namespace

bool has_8bit(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) > 127) return true;
    return false;
}

std::string text_as_utf8(const std::string& text) {
    if (!has_8bit(text) || is_utf8(text)) return text;
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        out += is_utf8(line) ? line : latin1_to_utf8(line);
        start = end;
    }
    return out;
}

std::vector<std::string> mime_header_lines() {
    return {"MIME-Version: 1.0", "Content-Type: text/plain; charset=UTF-8",
            "Content-Transfer-Encoding: 8bit"};
}
