#include "wrap.h"

#include "reader/reader.h"

#include <cstring>

namespace {

constexpr size_t ROW_MAX = 79;
constexpr size_t CUT_FROM = 79;    // the positions where a long remainder may break,
constexpr size_t CUT_DOWN_TO = 51; // searched from the right
constexpr size_t BLIND_CUT = 50;

} // namespace

// A remainder longer than 80 characters breaks before the last blank or "!"
// at positions 51 to 79 (which then starts the next row), or after 50
// characters when there is none. One of exactly 80 characters (79 and a
// line end, typically) gives 78 characters and a row of the last two, so
// that no row of the line end alone is made: a row of one character marks
// the end of the header.
size_t row_length(const char* remainder, size_t length) {
    if (length <= ROW_MAX) return length;
    if (length == ROW_MAX + 1) return ROW_MAX - 1;
    for (size_t i = CUT_FROM; i >= CUT_DOWN_TO; i--)
        if (remainder[i] == ' ' || remainder[i] == '!') return i;
    return BLIND_CUT;
}

// Copies line into out with each tab replaced by blanks up to the next
// multiple of 8 (columns from 0), keeping at most limit characters (out
// holds limit + 1 bytes). Returns the length.
size_t expand_tabs_into(const char* line, char* out, size_t limit) {
    size_t n = 0;
    for (const char* p = line; *p && n < limit; p++) {
        if (*p != '\t') {
            out[n++] = *p;
            continue;
        }
        size_t stop = (n / 8 + 1) * 8;
        while (n < stop && n < limit) out[n++] = ' ';
    }
    out[n] = 0;
    return n;
}

// Expands tabs in place, keeping at most limit characters (a buffer of 256
// bytes: at most 255).
void expand_tabs(char* line, int16_t limit) {
    if (limit > 255) limit = 255;
    char out[256];
    size_t n = expand_tabs_into(line, out, limit < 0 ? 0 : static_cast<size_t>(limit));
    std::memcpy(line, out, n + 1);
}
