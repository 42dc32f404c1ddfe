// Header values with encoded words: "=?charset?Q?text?=" and
// "=?charset?B?text?=", charset possibly followed by "*language".
#include "mime.h"

#include <cstring>

namespace wrenrd {

namespace {

// The text pointer refers into the caller's header value, so a WORD is usable only while that
// value is alive.
struct WORD {
    size_t end; // behind its "?="
    TEXT_CHARSET charset;
    bool base64;
    const char* text;
    size_t length;
};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoded word that begins at p ("=?"), if one does: its parts have no
// blanks, and its encoding is Q or B.
bool parse_word(const char* value, size_t n, size_t at, WORD* word) {
    size_t i = at + 2;
    size_t name_start = i;
    while (i < n && value[i] != '?' && !is_blank(value[i])) i++;
    // An encoding letter, "?" and at least one more byte must follow, which keeps the reads below
    // inside n.
    if (i + 3 >= n || value[i] != '?' || i == name_start) return false;
    size_t name_length = i - name_start;
    // The language suffix is cut off: "utf-8*en" is looked up as "utf-8", length 8 becoming 5.
    if (const void* star = std::memchr(value + name_start, '*', name_length))
        name_length = static_cast<size_t>(static_cast<const char*>(star) - (value + name_start));
    char encoding = value[i + 1];
    if (value[i + 2] != '?') return false;
    if (encoding != 'Q' && encoding != 'q' && encoding != 'B' && encoding != 'b') return false;
    size_t text_start = i + 3;
    // The search starts behind the encoding's "?", so that in "?Q?=41?=" the first "?=" does not
    // close the word. A lone "?" stays in the text.
    size_t j = text_start;
    while (j + 1 < n && !(value[j] == '?' && value[j + 1] == '=') && !is_blank(value[j])) j++;
    if (j + 1 >= n || value[j] != '?' || value[j + 1] != '=') return false;
    word->end = j + 2;
    word->charset = charset_of_label(value + name_start, name_length);
    word->base64 = encoding == 'B' || encoding == 'b';
    word->text = value + text_start;
    word->length = j - text_start;
    return true;
}

// Escapes are undone before the character set is read, since one character may span several: in
// UTF-8 "=C3=A9" is one letter.
void decode_word(const WORD& word, std::string& out) {
    std::string bytes;
    if (word.base64)
        decode_base64(word.text, word.length, bytes);
    else
        decode_escapes(word.text, word.length, true, bytes);
    decode_text(bytes.data(), bytes.size(), word.charset, out);
}

bool all_blank(const char* text, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (!is_blank(text[i])) return false;
    return true;
}

} // namespace

void decode_header_value(const char* value, size_t n, const TEXT_CHARSET& raw, std::string& out) {
    // What out held before the call is left alone by the line end pass below.
    size_t from = out.size();
    size_t text_start = 0; // of the text not decoded yet
    bool after_word = false;
    for (size_t at = 0; at + 1 < n; at++) {
        const void* eq = std::memchr(value + at, '=', n - 1 - at);
        if (!eq) break;
        at = static_cast<size_t>(static_cast<const char*>(eq) - value);
        WORD word;
        // A malformed word stays in the pending text, and the search resumes one byte on.
        if (value[at + 1] != '?' || !parse_word(value, n, at, &word)) continue;
        size_t between = at - text_start;
        // Blanks are dropped only between two words; those before the first are kept.
        if (!(after_word && all_blank(value + text_start, between)))
            decode_text(value + text_start, between, raw, out);
        decode_word(word, out);
        after_word = true;
        text_start = word.end;
        // The loop's increment then lands on word.end.
        at = word.end - 1;
    }
    decode_text(value + text_start, n - text_start, raw, out);
    // This runs last because a decoded word can itself bring in line ends.
    for (size_t i = from; i < out.size(); i++)
        if (out[i] == '\r' || out[i] == '\n') out[i] = ' ';
}

} // namespace wrenrd
