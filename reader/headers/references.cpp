// Message-IDs and the References chain of a reply.
#include "headers.h"

#include <cstring>

namespace wrenrd {

namespace {

constexpr size_t MESSAGE_ID_MAX = 250;
constexpr size_t FOLD_AT = 78;
constexpr const char REFERENCES_NAME[] = "References: ";

bool is_atext(char c) {
    // strchr also finds the null that ends its list, hence the test for c != 0.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c != 0 && std::strchr("!#$%&'*+-/=?^_`{|}~", c));
}

bool is_printable(char c) {
    // Bytes over 127 fail whether char is signed (negative) or unsigned (above 0x7f).
    return c > ' ' && c < 0x7f;
}

// Atoms separated by single dots, neither first nor last.
bool is_dot_atom(const std::string& s) {
    if (s.empty() || s.front() == '.' || s.back() == '.') return false;
    for (size_t i = 0; i < s.size(); i++) {
        // The last character is no dot, so s[i + 1] is only reached inside the string.
        if (s[i] == '.' && s[i + 1] == '.') return false;
        if (s[i] != '.' && !is_atext(s[i])) return false;
    }
    return true;
}

// open, printable characters other than open, close and "\" or a "\" and
// any printable character, close.
bool is_bracketed(const std::string& s, char open, char close) {
    if (s.size() < 2 || s.front() != open || s.back() != close) return false;
    for (size_t i = 1; i + 1 < s.size(); i++) {
        if (!is_printable(s[i])) return false;
        if (s[i] == '\\') {
            // The escaped character must come before the closing one: in "a\" the backslash would
            // take the closing quote, so it is refused.
            if (++i + 1 >= s.size() || !is_printable(s[i])) return false;
        } else if (s[i] == open || s[i] == close) {
            return false;
        }
    }
    return true;
}

size_t line_length(const std::vector<std::string>& chain) {
    // sizeof counts the closing null, so this starts at 12. Two Message-IDs of 20 characters give
    // 12 + 21 + 21, less the blank after the last: 53.
    size_t n = sizeof REFERENCES_NAME - 1;
    for (const std::string& id : chain) n += id.size() + 1;
    return chain.empty() ? n : n - 1;
}

} // namespace

bool is_message_id(const std::string& word) {
    if (word.size() < 5 || word.size() > MESSAGE_ID_MAX || word.front() != '<' ||
        word.back() != '>')
        return false;
    std::string core = word.substr(1, word.size() - 2);
    // A quoted left part may hold an "@" itself, so the one behind the closing quote counts:
    // "a@b"@c gives 5. When none is found, npos + 1 wraps to 0, which the next line refuses.
    size_t at = core.front() == '"' ? core.find("\"@") + 1 : core.find('@');
    if (at == 0 || at == std::string::npos) return false;
    std::string left = core.substr(0, at), right = core.substr(at + 1);
    return (is_dot_atom(left) || is_bracketed(left, '"', '"')) &&
           (is_dot_atom(right) || is_bracketed(right, '[', ']'));
}

std::vector<std::string> reference_chain(const std::string& references,
                                         const std::string& message_id) {
    std::vector<std::string> chain;
    size_t start = 0;
    while (start < references.size()) {
        start = references.find_first_not_of(" \t\r\n", start);
        if (start == std::string::npos) break;
        size_t end = references.find_first_of(" \t\r\n", start);
        if (end == std::string::npos) end = references.size();
        std::string word = references.substr(start, end - start);
        if (is_message_id(word)) chain.push_back(word);
        start = end;
    }
    if (is_message_id(message_id)) chain.push_back(message_id);
    // The second goes each time, so the oldest and the newest survive. Two always fit: at 250
    // characters each they make 513.
    while (chain.size() > 2 && line_length(chain) >= REFERENCES_LINE_MAX)
        chain.erase(chain.begin() + 1);
    return chain;
}

std::string references_value(const std::vector<std::string>& chain, bool fold) {
    std::string value;
    size_t column = sizeof REFERENCES_NAME - 1;
    for (const std::string& id : chain) {
        // The first Message-ID never folds, however long. With 40 characters it ends at column 52;
        // one of 30 would then reach 83, so it goes to a new line and ends at 31.
        if (!value.empty() && fold && column + 1 + id.size() > FOLD_AT) {
            value += "\n ";
            column = 1;
        } else if (!value.empty()) {
            value += ' ';
            column++;
        }
        value += id;
        column += id.size();
    }
    return value;
}

} // namespace wrenrd
