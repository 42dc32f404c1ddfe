// An article's text in UTF-8 as the screen reads it.
#include "decoded_text.h"

#include "viewer.h"

namespace wrenrd {

BODY_FORM article_form(const ARTICLE* article) {
    return body_form(article->text, article->body_start);
}

std::vector<std::string> article_body_lines(const ARTICLE* article, const BODY_FORM& form) {
    // body_start equals size when no empty line ends the header; without this return the unsigned
    // length passed below would wrap round from 0 - 1.
    if (article->body_start >= article->size) return {};
    const char* empty_line = article->text + article->body_start;
    // The empty line is "\n" or "\r\n" (is_empty_line): with size 100 and body_start 40, "\r\n"
    // leaves 58 bytes from 42.
    size_t skip = empty_line[0] == '\r' ? 2 : 1;
    return body_text_lines(empty_line + skip, article->size - article->body_start - skip, form);
}

std::vector<std::string> article_header_lines(const ARTICLE* article) {
    return header_text_lines(article->text, article->body_start, article_form(article).charset);
}

std::string decoded_header(const ARTICLE* article, const char* name) {
    std::string raw, value;
    if (!header_field(article->text, article->body_start, name, raw)) return value;
    // The charset is worked out from the whole header again on each call, once the field is found.
    decode_header_value(raw.data(), raw.size(), article_form(article).charset, value);
    return value;
}

} // namespace wrenrd
