// Text with bytes over 127: finding them, making UTF-8 of it, the MIME
// header lines that declare it.
#include "headers.h"

#include "reader/mime/mime.h"

#include "platform/unicode.h"

namespace wrenrd {

bool has_8bit(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) > 127) return true;
    return false;
}

// Each line by the rule for text that declares no character set.
std::string text_as_utf8(const std::string& text) {
    if (!has_8bit(text) || utf8_valid(text.data(), text.size())) return text;
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        decode_text(text.data() + start, end - start, UNDECLARED_TEXT, out);
        start = end;
    }
    return out;
}

std::vector<std::string> mime_header_lines() {
    return {"MIME-Version: 1.0", "Content-Type: text/plain; charset=UTF-8",
            "Content-Transfer-Encoding: 8bit"};
}

} // namespace wrenrd
