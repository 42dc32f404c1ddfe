// An article's text as the screen reads it, line by line: the body with its
// transfer encoding undone and its character set read, the header lines
// with their encoded words decoded.
#include "mime.h"

#include <cstring>

namespace wrenrd {

namespace {

// The bytes that the body's transfer encoding stands for.
std::string body_bytes(const char* body, size_t n, TRANSFER transfer) {
    std::string bytes;
    if (transfer == TRANSFER::QUOTED_PRINTABLE)
        decode_quoted_printable(body, n, bytes);
    else if (transfer == TRANSFER::BASE64)
        decode_base64(body, n, bytes);
    else
        bytes.assign(body, n);
    return bytes;
}

// Calls each(line, length) for each line of the text, without its line end
// ("\n" or "\r\n"); a last line without a line end counts too.
template <typename EACH> void each_line(const char* text, size_t n, EACH each) {
    for (size_t at = 0; at < n;) {
        const void* lf = std::memchr(text + at, '\n', n - at);
        size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text) : n;
        size_t length = end - at;
        if (lf && length > 0 && text[end - 1] == '\r') length--;
        each(text + at, length);
        at = lf ? end + 1 : n;
    }
}

} // namespace

// A character set whose line end is another byte (EBCDIC's) gives line
// ends only in the decoded text: they end lines there too.
std::vector<std::string> body_text_lines(const char* body, size_t n, const BODY_FORM& form) {
    std::string bytes = body_bytes(body, n, form.transfer);
    std::vector<std::string> lines;
    std::string decoded;
    each_line(bytes.data(), bytes.size(), [&](const char* line, size_t length) {
        decoded.clear();
        decode_text(line, length, form.charset, decoded);
        if (decoded.find('\n') == std::string::npos) {
            lines.push_back(decoded);
            return;
        }
        each_line(decoded.data(), decoded.size(), [&](const char* part, size_t part_length) {
            lines.emplace_back(part, part_length);
        });
    });
    return lines;
}

std::vector<std::string> header_text_lines(const char* header, size_t n,
                                           const TEXT_CHARSET& charset) {
    std::vector<std::string> lines;
    each_line(header, n, [&](const char* line, size_t length) {
        lines.emplace_back();
        decode_header_value(line, length, charset, lines.back());
    });
    return lines;
}

} // namespace wrenrd
