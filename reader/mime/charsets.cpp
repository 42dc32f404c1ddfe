// Character sets: the labels articles and the setting use, and text read
// in one of them.
#include "mime.h"

#include "newsstore/newsstore.h"
#include "platform/charset.h"
#include "platform/console/console.h"
#include "platform/unicode.h"

#include <cstring>
#include <string>

namespace wrenrd {

namespace {

constexpr const char UTF8_NAME[] = "UTF-8";
constexpr const char LATIN1_NAME[] = "WINDOWS-1252"; // see charset_of_label

struct LABEL {
    const char* label;
    TEXT_CHARSET::KIND kind;
    const char* name;
};

// The labels that mean something else than the converter of their name.
const LABEL special_labels[] = {
    {"us-ascii", TEXT_CHARSET::UNDECLARED, ""},
    {"ascii", TEXT_CHARSET::UNDECLARED, ""},
    {"ansi_x3.4-1968", TEXT_CHARSET::UNDECLARED, ""},
    {"iso646-us", TEXT_CHARSET::UNDECLARED, ""},
    {"unknown-8bit", TEXT_CHARSET::UNDECLARED, ""},
    {"unknown", TEXT_CHARSET::UNDECLARED, ""},
    {"x-unknown", TEXT_CHARSET::UNDECLARED, ""},
    {"x-user-defined", TEXT_CHARSET::UNDECLARED, ""},
    {"utf-8", TEXT_CHARSET::NAMED, UTF8_NAME},
    {"utf8", TEXT_CHARSET::NAMED, UTF8_NAME},
    {"iso-8859-1", TEXT_CHARSET::NAMED, LATIN1_NAME},
    {"iso8859-1", TEXT_CHARSET::NAMED, LATIN1_NAME},
    {"iso_8859-1", TEXT_CHARSET::NAMED, LATIN1_NAME},
    {"latin1", TEXT_CHARSET::NAMED, LATIN1_NAME},
    {"l1", TEXT_CHARSET::NAMED, LATIN1_NAME},
    {"cp819", TEXT_CHARSET::NAMED, LATIN1_NAME},
    {"ibm819", TEXT_CHARSET::NAMED, LATIN1_NAME},
    {"cp437", TEXT_CHARSET::PC, ""},
    {"ibm437", TEXT_CHARSET::PC, ""},
    {"437", TEXT_CHARSET::PC, ""},
};

TEXT_CHARSET named(const char* name) {
    TEXT_CHARSET c{TEXT_CHARSET::NAMED, ""};
    copy_text(c.name, name, sizeof c.name);
    return c;
}

bool is_utf8(const TEXT_CHARSET& c) {
    return c.kind == TEXT_CHARSET::NAMED && std::strcmp(c.name, UTF8_NAME) == 0;
}

// Well-formed or not, UTF-8 as it is; a byte that is none, a stand-in.
void append_utf8(const char* bytes, size_t n, std::string& out) {
    if (utf8_valid(bytes, n)) {
        out.append(bytes, n);
        return;
    }
    for (const char *p = bytes, *end = bytes + n; p < end;) utf8_append(out, utf8_next(&p, end));
}

// The PC screen showed every byte as a glyph; tabs and line ends stay what
// they are, for the screen to lay out.
void append_pc(const char* bytes, size_t n, std::string& out) {
    for (size_t i = 0; i < n; i++) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b == '\t' || b == '\r' || b == '\n' || (b >= 0x20 && b < 0x7F))
            out += static_cast<char>(b);
        else
            utf8_append(out, con_pc_glyph(b));
    }
}

TEXT_CHARSET resolve_label(const std::string& name) {
    for (const LABEL& l : special_labels)
        if (text_compare_nocase(name.c_str(), l.label) == 0) {
            TEXT_CHARSET c{l.kind, ""};
            copy_text(c.name, l.name, sizeof c.name);
            return c;
        }
    if (name.empty() || name.size() >= sizeof TEXT_CHARSET::name || !charset_known(name.c_str()))
        return UNDECLARED_TEXT;
    return named(name.c_str());
}

} // namespace

TEXT_CHARSET charset_of_label(const char* label, size_t n) {
    while (n > 0 && (*label == ' ' || *label == '\t' || *label == '"')) label++, n--;
    while (n > 0 && (label[n - 1] == ' ' || label[n - 1] == '\t' || label[n - 1] == '"')) n--;
    // A group's subjects name the same few sets again and again.
    static std::string last_label = "\n";
    static TEXT_CHARSET last = UNDECLARED_TEXT;
    if (last_label.size() == n && std::memcmp(last_label.data(), label, n) == 0) return last;
    last_label.assign(label, n);
    last = resolve_label(last_label);
    return last;
}

TEXT_CHARSET setting_charset() {
    static std::string resolved_for = "\n"; // no setting looks like this
    static TEXT_CHARSET resolved = UNDECLARED_TEXT;
    if (resolved_for != my_stuff.charset) {
        resolved_for = my_stuff.charset;
        resolved = charset_of_label(my_stuff.charset, std::strlen(my_stuff.charset));
        if (resolved.kind == TEXT_CHARSET::UNDECLARED) resolved = named(LATIN1_NAME);
    }
    return resolved;
}

void decode_text(const char* bytes, size_t n, const TEXT_CHARSET& charset, std::string& out) {
    switch (charset.kind) {
    case TEXT_CHARSET::UNDECLARED:
        if (utf8_valid(bytes, n))
            out.append(bytes, n);
        else
            decode_text(bytes, n, setting_charset(), out);
        return;
    case TEXT_CHARSET::PC:
        append_pc(bytes, n, out);
        return;
    case TEXT_CHARSET::NAMED:
        if (is_utf8(charset))
            append_utf8(bytes, n, out);
        else if (!convert_to_utf8(charset.name, bytes, n, out))
            append_utf8(bytes, n, out);
        return;
    }
}

} // namespace wrenrd
