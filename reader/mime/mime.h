// The text of today's news as the screen shows it, in UTF-8: the character
// set an article declares (and the Charset setting for text that declares
// none), the transfer encodings of a plain-text body, and the encoded
// words of header values. The screen, the searches, quotes and forwards
// see the decoded text; saving and extracting keep the article's bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wrenrd {

// How a text's bytes are read.
struct TEXT_CHARSET {
    enum KIND : int {
        UNDECLARED, // UTF-8 when well-formed, else the setting's character set
        NAMED,      // through the system's converter of that name
        PC,         // the PC screen's own glyphs, byte for byte
    } kind;
    char name[48]; // the converter's name (NAMED)
};

inline constexpr TEXT_CHARSET UNDECLARED_TEXT = {TEXT_CHARSET::UNDECLARED, ""};

// The character set a MIME charset label names ("ISO-8859-1", "utf-8",
// "koi8-r", ...; letter case does not count). A label of US-ASCII, an
// unknown label and none at all declare nothing. ISO-8859-1 is read as
// Windows-1252, which differs only in 0x80 to 0x9F: control characters
// there that no text uses, where the articles that say ISO-8859-1 have
// the dashes and quotes of Windows-1252.
TEXT_CHARSET charset_of_label(const char* label, size_t n);

// The character set of the Charset setting, for text that declares none
// and is no UTF-8: ISO-8859-1 when the setting is missing or unknown,
// "cp437" the PC screen's glyphs.
TEXT_CHARSET setting_charset();

// Appends the UTF-8 form of the n bytes, read in charset, to out. A byte
// the character set does not define becomes one stand-in character.
void decode_text(const char* bytes, size_t n, const TEXT_CHARSET& charset, std::string& out);

// Appends a header value with its encoded words ("=?charset?Q?...?=" and
// "=?charset?B?...?=") decoded and the blanks between two of them dropped;
// the rest of the value is read in raw. Line ends (of a folded value, or
// decoded from a word) become blanks. A malformed word is taken as text.
void decode_header_value(const char* value, size_t n, const TEXT_CHARSET& raw, std::string& out);

// The transfer encodings of a body.
enum class TRANSFER { IDENTITY, QUOTED_PRINTABLE, BASE64 };

// Appends the bytes that a text of "=XX" escapes stands for: each escape
// as its byte, "_" as a blank when underscores is set (the Q encoding of
// encoded words), every other byte as it is.
void decode_escapes(const char* text, size_t n, bool underscores, std::string& out);

// Appends the bytes that a quoted-printable text stands for (soft line
// breaks joined, "=XX" as its byte; a malformed "=" stays as it is).
void decode_quoted_printable(const char* text, size_t n, std::string& out);
// Appends the bytes that a base64 text stands for; line ends and other
// bytes outside the alphabet are passed over, and decoding stops at "=".
void decode_base64(const char* text, size_t n, std::string& out);

// What an article's header says about its body, from its Content-Type and
// Content-Transfer-Encoding lines: the character set, and the transfer
// encoding that the screen undoes (only for a plain-text body: a body of
// another type, a multipart one say, is shown as it is stored).
struct BODY_FORM {
    TEXT_CHARSET charset;
    TRANSFER transfer;
};
// header: the article's header lines (n bytes), line ends included.
BODY_FORM body_form(const char* header, size_t n);

// The value of the first header line of that name (letter case does not
// count) with the lines that continue it (a folded field), line ends taken
// out and white space off both ends; false when the header has no such
// line.
bool header_field(const char* header, size_t n, const char* name, std::string& value);

// The lines of a body as the screen reads them, each in UTF-8 without its
// line end ("\n" or "\r\n"; a last line without one counts too): the
// transfer encoding of the form undone, then each line read in its
// character set (a line end it decodes to ends a line too). body: the n
// bytes after the empty line that ends the header.
std::vector<std::string> body_text_lines(const char* body, size_t n, const BODY_FORM& form);

// The header lines (n bytes) as the screen reads them, each in UTF-8
// without its line end: their encoded words decoded, the rest read in
// charset (decode_header_value). A folded field stays in its lines.
std::vector<std::string> header_text_lines(const char* header, size_t n,
                                           const TEXT_CHARSET& charset);

} // namespace wrenrd
