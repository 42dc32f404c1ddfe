// What an article's header says about its body.
#include "mime.h"

#include "newsstore/newsstore.h"

#include <cstring>

namespace wrenrd {

namespace {

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The line that begins at at: its end (behind its line feed).
size_t line_end(const char* text, size_t n, size_t at) {
    // A last line without a line feed ends at n.
    const void* lf = std::memchr(text + at, '\n', n - at);
    return lf ? static_cast<size_t>(static_cast<const char*>(lf) - text) + 1 : n;
}

// The value with white space off both ends.
std::string trimmed(const std::string& value) {
    size_t first = 0, end = value.size();
    while (first < end && is_white(value[first])) first++;
    while (end > first && is_white(value[end - 1])) end--;
    return value.substr(first, end - first);
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return s;
}

// The value of a parameter ("charset=...", quoted or not) of a
// Content-Type value; empty when it has none.
std::string parameter(const std::string& value, const char* name) {
    size_t name_length = std::strlen(name);
    for (size_t semi = value.find(';'); semi != std::string::npos;
         semi = value.find(';', semi + 1)) {
        size_t p = semi + 1;
        while (p < value.size() && is_white(value[p])) p++;
        if (text_compare_nocase_n(value.c_str() + p, name, name_length) != 0) continue;
        p += name_length;
        while (p < value.size() && is_white(value[p])) p++;
        // A longer name that only begins with the one sought, such as "charsets", fails here and
        // the search goes on at the next semicolon.
        if (p >= value.size() || value[p] != '=') continue;
        p++;
        while (p < value.size() && is_white(value[p])) p++;
        bool quoted = p < value.size() && value[p] == '"';
        // In text/plain; charset="utf-8" the opening quote is at 20 and the closing one at 26, so
        // 5 bytes from 21 are returned. A quote that is never closed takes the rest of the value.
        size_t end = quoted ? value.find('"', p + 1) : value.find_first_of("; \t", p);
        if (quoted) p++;
        if (end == std::string::npos) end = value.size();
        return value.substr(p, end - p);
    }
    return "";
}

} // namespace

bool header_field(const char* header, size_t n, const char* name, std::string& value) {
    size_t name_length = std::strlen(name);
    for (size_t at = 0; at < n;) {
        size_t end = line_end(header, n, at);
        // The length test comes first, so the byte looked at for the colon lies within this line.
        bool match = end - at > name_length && header[at + name_length] == ':' &&
                     text_compare_nocase_n(header + at, name, name_length) == 0;
        if (!match) {
            at = end;
            continue;
        }
        std::string whole(header + at + name_length + 1, end - at - name_length - 1);
        // Lines that begin with a blank or tab continue the field. They are added whole; the line
        // ends are dropped afterwards while the leading blank stays, so "a", a line break and " b"
        // become "a b".
        for (at = end; at < n && (header[at] == ' ' || header[at] == '\t'); at = end) {
            end = line_end(header, n, at);
            whole.append(header + at, end - at);
        }
        std::erase_if(whole, [](char c) { return c == '\r' || c == '\n'; });
        value = trimmed(whole);
        // The first field of that name wins; value is left untouched when there is none.
        return true;
    }
    return false;
}

BODY_FORM body_form(const char* header, size_t n) {
    // These stand for whatever the header does not declare.
    BODY_FORM form{UNDECLARED_TEXT, TRANSFER::IDENTITY};
    std::string type, encoding;
    bool typed = header_field(header, n, "Content-Type", type);
    if (typed) {
        std::string charset = parameter(type, "charset");
        form.charset = charset_of_label(charset.data(), charset.size());
    }
    std::string media = lower(type.substr(0, type.find_first_of("; \t")));
    // A body without a Content-Type counts as plain text, so its transfer encoding is still looked
    // at.
    bool plain = !typed || media == "text/plain" || media == "text";
    // For any other media type the transfer stays IDENTITY, even if the header says base64, but
    // the charset found above is still returned.
    if (!plain || !header_field(header, n, "Content-Transfer-Encoding", encoding)) return form;
    // Lowered so that the comparisons ignore letter case; a value that matches neither name leaves
    // IDENTITY.
    encoding = lower(encoding);
    if (encoding == "quoted-printable")
        form.transfer = TRANSFER::QUOTED_PRINTABLE;
    else if (encoding == "base64")
        form.transfer = TRANSFER::BASE64;
    return form;
}

} // namespace wrenrd
