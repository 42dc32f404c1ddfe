// Laying out a line of an article as the viewer's rows of at most 79
// columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wrenrd {

// The columns of a row.
inline constexpr int ROW_COLUMNS = 79;

// A decoded line (UTF-8, without its line end) as the screen shows it:
// each tab expanded with blanks to the next multiple of 8 columns, each
// other control character (a zero byte, a carriage return) a stand-in.
std::string shown_line(const char* decoded, size_t n);

// The rows of a shown line: one when it fits a row, else the line wrapped
// at its blanks (see wrap.cpp).
std::vector<std::string> wrap_line(const std::string& shown);

// The line with its tabs expanded, into out (limit + 1 bytes); the length.
size_t expand_tabs_into(const char* line, char* out, size_t limit);
// The line (a buffer of 256 bytes) with its tabs expanded in place, cut at
// limit characters (at most 255).
void expand_tabs(char* line, int16_t limit);

} // namespace wrenrd
