// Reading an article's bytes from a group's text file, and the lines of
// those bytes.
#pragma once

#include "platform/file.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace wrenrd {

// The bytes from where f stands up to the first line that begins with the
// separator, or to the end of the file.
std::string read_article_text(PFILE* f);

// The lines of an article's text: each with its line end, the last one
// without when the text has none. Calls each(line, length) in order.
template <typename EACH> void for_each_line(const char* text, size_t size, EACH each) {
    for (size_t at = 0; at < size;) {
        const void* lf = std::memchr(text + at, '\n', size - at);
        size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text) + 1 : size;
        each(text + at, end - at);
        at = end;
    }
}
// Whether a line (length bytes, line end included) is an empty one: "\n"
// or "\r\n".
bool is_empty_line(const char* line, size_t length);

} // namespace wrenrd
