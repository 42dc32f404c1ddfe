// The age limit and the two age tests.
#include "expire.h"

#include <cctype>
#include <cstdint>

namespace expire {

namespace {

constexpr int64_t DAY_SECONDS = 86400;

// A decimal number as the C library's atoi reads one (blanks, a sign,
// digits; anything else ends it), held as the 16-bit day count.
int16_t day_count(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    int64_t days = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)) && days <= INT16_MAX; p++)
        days = days * 10 + (*p - '0');
    if (negative) days = -days;
    if (days > INT16_MAX) return INT16_MAX;
    if (days < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(days);
}

} // namespace

bool is_day_count(const char* days) {
    const char* p = days;
    while (std::isspace(static_cast<unsigned char>(*p))) p++;
    if (*p == '+') p++;
    return std::isdigit(static_cast<unsigned char>(*p)) != 0;
}

// Days times 86400, held as a 32-bit number: a day count too large for it
// gives the largest age rather than a wrapped one, so a long age never
// turns into a short one.
int32_t age_limit_of(const char* days) {
    int64_t limit = day_count(days) * DAY_SECONDS;
    if (limit > INT32_MAX) return INT32_MAX;
    if (limit < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(limit);
}

bool article_is_old(int32_t now, int32_t limit, int32_t stamp) {
    return static_cast<int64_t>(now) - stamp > limit;
}

bool record_is_old(int32_t now, int32_t limit, int32_t stamp) {
    return !(static_cast<int64_t>(now) - stamp < limit);
}

} // namespace expire
