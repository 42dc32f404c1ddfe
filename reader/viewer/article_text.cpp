// The bytes of an article in a group's text file: from its offset up to
// the separator line that ends it, or to the end of the file.
#include "article_text.h"

#include "newsstore/newsstore.h"

#include <string>

namespace wrenrd {

namespace {

constexpr size_t READ_SIZE = 16384; // an article of today is a few thousand bytes
constexpr size_t SEPARATOR_LENGTH = sizeof ARTICLE_SEPARATOR - 1;

// Reads more of the file behind what text holds; false at its end.
bool read_more(PFILE* f, std::string& text) {
    size_t held = text.size();
    text.resize(held + READ_SIZE);
    size_t got = pf_read(text.data() + held, READ_SIZE, f);
    text.resize(held + got);
    return got > 0;
}

} // namespace

// Only a line that begins with the separator ends the article (letter case
// counting), whatever bytes the lines before it hold.
std::string read_article_text(PFILE* f) {
    std::string text;
    bool more = read_more(f, text);
    for (size_t line = 0;;) {
        while (more && text.size() - line < SEPARATOR_LENGTH) more = read_more(f, text);
        if (text.size() - line >= SEPARATOR_LENGTH &&
            is_separator_line(text.c_str() + line, false)) {
            text.resize(line);
            return text;
        }
        size_t lf = text.find('\n', line);
        while (lf == std::string::npos && more) {
            size_t searched = text.size();
            more = read_more(f, text);
            lf = text.find('\n', searched);
        }
        if (lf == std::string::npos) return text;
        line = lf + 1;
    }
}

} // namespace wrenrd
