#include "wrap.h"

#include "platform/unicode.h"

#include <cstring>

namespace wrenrd {

namespace {

constexpr int TAB_STOP = 8;
constexpr int BREAK_FROM = 79;    // the columns where a long remainder may break,
constexpr int BREAK_DOWN_TO = 51; // searched from the right
constexpr int BLIND_CUT = 50;

// A character of a shown line: where it begins in the text and on the row.
struct PLACE {
    size_t at;
    int column;
};

// The places of the characters of text and, last, its end.
std::vector<PLACE> places_of(const std::string& text) {
    std::vector<PLACE> places;
    int column = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (const char* p = begin; p < end;) {
        places.push_back({static_cast<size_t>(p - begin), column});
        int w = char_columns(utf8_next(&p, end));
        column += w < 0 ? 1 : w;
    }
    places.push_back({text.size(), column});
    return places;
}

// Of the characters from first on, the one a row breaks before: the last
// blank or "!" that begins 51 to 79 columns into the row, else the first
// that begins past 50 columns. A mark that joins a character goes with it.
size_t break_place(const std::string& text, const std::vector<PLACE>& places, size_t first) {
    int row_start = places[first].column;
    size_t found = 0, blind = 0;
    for (size_t i = first + 1; i + 1 < places.size(); i++) {
        int offset = places[i].column - row_start;
        if (offset > BREAK_FROM) break;
        char c = text[places[i].at];
        if (offset >= BREAK_DOWN_TO && (c == ' ' || c == '!')) found = i;
        if (!blind && offset <= BLIND_CUT && places[i + 1].column - row_start > BLIND_CUT)
            blind = i;
    }
    if (found) return found;
    if (blind <= first) blind = first + 1;
    while (blind + 1 < places.size() && places[blind + 1].column == places[blind].column) blind++;
    return blind;
}

} // namespace

std::string shown_line(const char* decoded, size_t n) {
    std::string out;
    int column = 0;
    for (const char *p = decoded, *end = decoded + n; p < end;) {
        char32_t ch = utf8_next(&p, end);
        if (ch == '\t') {
            do out += ' ';
            while (++column % TAB_STOP);
            continue;
        }
        int w = char_columns(ch);
        if (w < 0) ch = STAND_IN, w = 1;
        utf8_append(out, ch);
        column += w;
    }
    return out;
}

// A line wider than a row breaks before the last blank or "!" that begins
// 51 to 79 columns into the row, or after 50 columns when there is none;
// the blanks at a break are left out (a "!" begins the next row, as in a
// bang path). The line goes on in as many rows as it needs.
std::vector<std::string> wrap_line(const std::string& shown) {
    std::vector<PLACE> places = places_of(shown);
    std::vector<std::string> rows;
    size_t first = 0;
    while (places.back().column - places[first].column > ROW_COLUMNS) {
        size_t cut = break_place(shown, places, first);
        rows.push_back(shown.substr(places[first].at, places[cut].at - places[first].at));
        while (cut + 1 < places.size() && shown[places[cut].at] == ' ') cut++;
        first = cut;
    }
    if (first + 1 < places.size() || rows.empty()) rows.push_back(shown.substr(places[first].at));
    return rows;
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

} // namespace wrenrd
