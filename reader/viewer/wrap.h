// Cutting a piece of an article (one stored line, or 254 characters of a
// longer one) into display rows of at most 79 characters.
#pragma once

#include <cstddef>

// The length of the next row cut from a remainder of length characters.
size_t row_length(const char* remainder, size_t length);

// The line with its tabs expanded, into out (limit + 1 bytes); the length.
size_t expand_tabs_into(const char* line, char* out, size_t limit);
