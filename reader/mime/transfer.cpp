// The transfer encodings of a body: quoted-printable and base64.
#include "mime.h"

namespace wrenrd {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The value of a base64 digit, or -1.
int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// One line of quoted-printable text without its line end; true when it
// ends in a soft line break ("=" at its end, blanks after it allowed).
bool decode_qp_line(const char* line, size_t n, std::string& out) {
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t')) n--;
    bool soft = n > 0 && line[n - 1] == '=';
    if (soft) n--;
    decode_escapes(line, n, false, out);
    return soft;
}

} // namespace

void decode_escapes(const char* text, size_t n, bool underscores, std::string& out) {
    for (size_t i = 0; i < n; i++) {
        int high = text[i] == '=' && i + 2 < n ? hex_value(text[i + 1]) : -1;
        int low = high >= 0 ? hex_value(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += underscores && text[i] == '_' ? ' ' : text[i];
        }
    }
}

void decode_quoted_printable(const char* text, size_t n, std::string& out) {
    for (size_t at = 0; at < n;) {
        size_t end = at;
        while (end < n && text[end] != '\n') end++;
        size_t length = end - at;
        bool crlf = length > 0 && text[end - 1] == '\r' && end < n;
        if (crlf) length--;
        bool soft = decode_qp_line(text + at, length, out);
        if (end < n && !soft) out += crlf ? "\r\n" : "\n";
        at = end < n ? end + 1 : n;
    }
}

void decode_base64(const char* text, size_t n, std::string& out) {
    unsigned bits = 0;
    int held = 0;
    for (size_t i = 0; i < n && text[i] != '='; i++) {
        int v = base64_value(text[i]);
        if (v < 0) continue;
        bits = ((bits << 6) | static_cast<unsigned>(v)) & 0xFFFF;
        held += 6;
        if (held >= 8) {
            held -= 8;
            out += static_cast<char>((bits >> held) & 0xFF);
        }
    }
}

} // namespace wrenrd
