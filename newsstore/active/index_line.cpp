// The index line "%08ld %08ld %09ld %s": its one writer and its one reader.
#include "newsstore/newsstore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int NUMBER_COLUMN = 9;
constexpr int STAMP_COLUMN = 18;
constexpr int SUBJECT_COLUMN = 28;
constexpr long EIGHT_DIGITS_MAX = 99999999L;
constexpr long NINE_DIGITS_MAX = 999999999L;

constexpr uint64_t ONES = 0x0101010101010101ull;

// The number that eight digits at p make, or -1 when one of them is not a
// digit: a byte is a digit when it and the byte six above it both lie in
// 0x30 to 0x3f.
long eight_digits(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if ((w & (0xf0 * ONES)) != 0x30 * ONES || ((w + 6 * ONES) & (0xf0 * ONES)) != 0x30 * ONES)
        return -1;
    uint64_t d = w - '0' * ONES; // one digit a byte, the first in the lowest
    d = d * 10 + (d >> 8);       // pairs of digits in bytes 0, 2, 4, 6
    uint64_t pairs_0_4 = (d & 0x000000ff000000ffull) * (100 + (1000000ull << 32));
    uint64_t pairs_2_6 = ((d >> 16) & 0x000000ff000000ffull) * (1 + (10000ull << 32));
    return static_cast<long>((pairs_0_4 + pairs_2_6) >> 32);
}

// A decimal conversion from the column on, as strtol makes it (leading
// blanks and a sign taken, stopping at the first non-digit). The plain
// digits of a well-formed field (up to ten: a time stamp of today) are read
// directly, eight at once, as every line is read when a big group is
// opened; anything else goes to strtol.
int32_t number_at(const char* line, size_t length, int column) {
    if (length <= static_cast<size_t>(column)) return 0;
    const char* p = line + column;
    long value = 0;
    int digits = 0;
    if (length >= static_cast<size_t>(column) + 8) {
        long eight = eight_digits(p);
        if (eight >= 0) value = eight, digits = 8;
    }
    for (; digits < 10 && p[digits] >= '0' && p[digits] <= '9'; digits++)
        value = value * 10 + (p[digits] - '0');
    bool longer = digits == 10 && p[10] >= '0' && p[10] <= '9'; // p[9] was no zero byte
    if (digits == 0 || longer) value = std::strtol(p, nullptr, 10);
    return static_cast<int32_t>(value);
}

} // namespace

// Compared byte by byte up to the first difference (a zero byte is one),
// so that a shorter line is never read beyond its end.
bool is_separator_line(const char* line, bool ignore_case) {
    for (int i = 0; i < 7; i++) {
        char c = line[i], want = ARTICLE_SEPARATOR[i];
        if (ignore_case && c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
        if (c != want) return false;
    }
    return true;
}

INDEX_LINE parse_index_line(const char* line) {
    size_t length = strnlen(line, SUBJECT_COLUMN); // all the columns need to know
    INDEX_LINE parsed{};
    parsed.offset = number_at(line, length, 0);
    parsed.number = number_at(line, length, NUMBER_COLUMN);
    parsed.stamp = number_at(line, length, STAMP_COLUMN);
    const char* subject = line + (length < SUBJECT_COLUMN ? length : SUBJECT_COLUMN);
    while (*subject == ' ') subject++;
    parsed.subject = subject;
    return parsed;
}

namespace {

// "00" to "99".
constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes value in width digits, zero-padded, two at a time; returns the end.
char* put_digits(char* p, uint32_t value, int width) {
    int i = width;
    for (; i >= 2; i -= 2, value /= 100) std::memcpy(p + i - 2, DIGIT_PAIRS + 2 * (value % 100), 2);
    if (i) p[0] = static_cast<char>('0' + value % 10);
    return p + width;
}

// The three numbers and their blanks as "%08ld %08ld %09ld " makes them
// (offset and number already known to fit eight digits); its length.
int format_numbers(char* out, int32_t offset, int32_t number, int32_t stamp) {
    if (stamp < 0)
        return std::snprintf(out, INDEX_LINE_MAX + 1, "%08ld %08ld %09ld ",
                             static_cast<long>(offset), static_cast<long>(number),
                             static_cast<long>(stamp));
    char* p = put_digits(out, static_cast<uint32_t>(offset), 8);
    *p++ = ' ';
    p = put_digits(p, static_cast<uint32_t>(number), 8);
    *p++ = ' ';
    p = put_digits(p, static_cast<uint32_t>(stamp), stamp > NINE_DIGITS_MAX ? 10 : 9);
    *p++ = ' ';
    return static_cast<int>(p - out);
}

} // namespace

// Formats one index line into out (INDEX_LINE_MAX + 1 bytes). The subject
// runs to its first line end (a line feed, or CR LF), is cut so that the
// line with its line feed stays within INDEX_LINE_MAX bytes, and the line
// ends in one line feed.
// Returns the length, or -1 when the offset or the number does not fit its
// eight digits (such a line would shift every column).
int format_index_line(char* out, int32_t offset, int32_t number, int32_t stamp,
                      const char* subject) {
    if (offset < 0 || offset > EIGHT_DIGITS_MAX || number < 0 || number > EIGHT_DIGITS_MAX)
        return -1;
    int n = format_numbers(out, offset, number, stamp);
    size_t room = static_cast<size_t>(INDEX_LINE_MAX - 1 - n);
    size_t length = std::strcspn(subject, "\n");
    if (length && subject[length] == '\n' && subject[length - 1] == '\r') length--;
    if (length > room) length = room;
    std::memcpy(out + n, subject, length);
    n += static_cast<int>(length);
    out[n++] = '\n';
    out[n] = 0;
    return n;
}

bool write_index_line(PFILE* f, int32_t offset, int32_t number, int32_t stamp,
                      const char* subject) {
    char line[INDEX_LINE_MAX + 1];
    int n = format_index_line(line, offset, number, stamp, subject);
    return n > 0 && pf_write(line, static_cast<size_t>(n), f) == static_cast<size_t>(n);
}
