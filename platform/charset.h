// Text in a named character set turned into UTF-8, by the C library's
// converters (iconv). The converters stay open for the run, so converting
// many short texts (every subject of a group) costs no more than the work.
#pragma once

#include <cstddef>
#include <string>

// Appends the UTF-8 form of the n bytes in the character set of that name
// (a name as iconv knows it: "ISO-8859-15", "WINDOWS-1252", "KOI8-R", ...)
// to out. A byte or sequence the set does not define, and a sequence cut
// short at the end, each become STAND_IN (unicode.h). False, and nothing
// appended, when the name is none the system knows.
bool convert_to_utf8(const char* charset, const char* in, size_t n, std::string& out);

// Whether the system has a converter for the character set of that name.
bool charset_known(const char* charset);
