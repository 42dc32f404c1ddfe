// Encoded words (RFC 2047) for header text that is not ASCII.
#include "headers.h"

#include <cstdint>

namespace wrenrd {

namespace {

constexpr const char Q_PLAIN[] = "!*+-/";
constexpr const char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t WORD_FRAME = 12;     // "=?UTF-8?Q?" and "?="
constexpr size_t FIRST_WORD_MIN = 24; // a shorter first word goes to the next line

bool is_alnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool q_plain(unsigned char c) {
    if (is_alnum(c)) return true;
    for (const char* p = Q_PLAIN; *p; p++)
        if (c == static_cast<unsigned char>(*p)) return true;
    return false;
}

// The Q form of bytes: letters, digits and a few marks as they are, a blank
// as "_", every other byte as "=XX". What is left plain is safe in a
// comment and in a phrase too.
std::string q_encode(const std::string& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (q_plain(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '_';
        } else {
            out += '=';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string b_encode(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += BASE64[(n >> 18) & 63];
        out += BASE64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? BASE64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? BASE64[n & 63] : '=';
    }
    return out;
}

std::string encode(const std::string& bytes, char kind) {
    return kind == 'Q' ? q_encode(bytes) : b_encode(bytes);
}

// The length of the UTF-8 character at text[at]; 1 for a byte that starts
// none (the text is valid UTF-8 here, so only as a safeguard).
size_t char_length(const std::string& text, size_t at) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (at + n > text.size()) return 1;
    for (size_t i = 1; i < n; i++)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    return n;
}

// The encoded words of text, the first at most first_max characters long
// and the others other_max; each holds whole characters.
std::vector<std::string> encoded_words(const std::string& text, char kind, size_t first_max,
                                       size_t other_max) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        size_t room = (words.empty() ? first_max : other_max) - WORD_FRAME;
        size_t end = at + char_length(text, at); // one character at least
        while (end < text.size()) {
            size_t next = end + char_length(text, end);
            if (encode(text.substr(at, next - at), kind).size() > room) break;
            end = next;
        }
        words.push_back(std::string("=?UTF-8?") + kind + "?" +
                        encode(text.substr(at, end - at), kind) + "?=");
        at = end;
    }
    return words;
}

// The words of text as they stand between blanks (a run of blanks gives
// empty words, so that joining them with blanks gives the text back).
std::vector<std::string> split_at_blanks(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t end; (end = text.find(' ', start)) != std::string::npos; start = end + 1)
        words.push_back(text.substr(start, end - start));
    words.push_back(text.substr(start));
    return words;
}

std::string join(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; i++) text += (i > from ? " " : "") + words[i];
    return text;
}

// A plain word in a comment: its parentheses and backslashes as quoted pairs.
std::string comment_word(const std::string& word) {
    std::string out;
    for (char c : word) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Puts the words one after the other, a blank between two, folding before
// a word that would take the line past its limit: ENCODED_LINE_MAX, less
// the ")" that ends a comment.
class LINE_WRITER {
  public:
    explicit LINE_WRITER(const HEADER_LAYOUT& layout)
        : fold_(layout.fold), limit_(ENCODED_LINE_MAX - (layout.comment ? 1 : 0)),
          column_(layout.column) {}
    void put(const std::string& word) {
        if (started_ && fold_ && column_ + 1 + word.size() > limit_) {
            out_ += "\n ";
            column_ = 1;
        } else if (started_) {
            out_ += ' ';
            column_++;
        }
        started_ = true;
        out_ += word;
        column_ += word.size();
    }
    // The longest first encoded word: what the current line has room for
    // behind a blank, unless that is too little to be worth it (the word
    // then starts a line of its own).
    size_t first_word_max() const {
        size_t used = column_ + (started_ ? 1 : 0);
        size_t room = used < limit_ ? limit_ - used : 0;
        if (!fold_ || room < FIRST_WORD_MIN) return ENCODED_WORD_MAX;
        return room < ENCODED_WORD_MAX ? room : ENCODED_WORD_MAX;
    }
    // The longest of the other encoded words: one that fills a line of its own.
    size_t other_word_max() const {
        return fold_ && limit_ - 1 < ENCODED_WORD_MAX ? limit_ - 1 : ENCODED_WORD_MAX;
    }
    const std::string& text() const { return out_; }

  private:
    bool fold_;
    size_t limit_;
    size_t column_;
    bool started_ = false;
    std::string out_;
};

} // namespace

std::string encode_header_text(const std::string& raw, const HEADER_LAYOUT& layout) {
    std::string text = text_as_utf8(raw);
    std::vector<std::string> words = split_at_blanks(text);
    size_t first = words.size(), last = 0;
    for (size_t i = 0; i < words.size(); i++) {
        if (!has_8bit(words[i])) continue;
        if (first == words.size()) first = i;
        last = i + 1;
    }
    auto plain = [&](const std::string& w) { return layout.comment ? comment_word(w) : w; };
    LINE_WRITER line(layout);
    if (first == words.size()) {
        for (const std::string& word : words) line.put(plain(word));
        return line.text();
    }
    for (size_t i = 0; i < first; i++) line.put(plain(words[i]));
    std::string span = join(words, first, last);
    char kind = b_encode(span).size() < q_encode(span).size() ? 'B' : 'Q';
    for (const std::string& word :
         encoded_words(span, kind, line.first_word_max(), line.other_word_max()))
        line.put(word);
    for (size_t i = last; i < words.size(); i++) line.put(plain(words[i]));
    return line.text();
}

std::string unfold(const std::string& value) {
    std::string out;
    for (char c : value)
        if (c != '\n') out += c;
    return out;
}

} // namespace wrenrd
