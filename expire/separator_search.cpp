// Finding the lines of the old text that matter, in a run of it: the
// separator lines and, in an article's head, the lines that may be its
// "Subject:" line and the empty line that ends the head. Every byte of a kept article is looked at
// once, so the search goes as wide as the processor allows: where it has 32-byte vector compares, a
// line feed followed by a byte that marks such a line is found 32 positions at a time; elsewhere
// memchr finds each "@" (and a byte loop the heads of lines).
#include "expire.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace expire {

#define WIDE_SEARCH 1
#endif

namespace {

constexpr size_t NOT_FOUND = SIZE_MAX;
constexpr size_t SEPARATOR_LEN = sizeof ARTICLE_SEPARATOR - 1;

// In the head, the empty line that ends it is marked too.
bool is_mark(char c, bool subject_too) {
    return c == ARTICLE_SEPARATOR[0] || (subject_too && ((c | 0x20) == 's' || c == '\n'));
}

// The first k from first to last (first >= 1) where a line begins with a
// separator (p[k - 1] a line feed); NOT_FOUND when there is none.
size_t narrow_separator(const char* p, size_t first, size_t last) {
    for (size_t k = first; k <= last; k++) {
        const void* at = std::memchr(p + k, ARTICLE_SEPARATOR[0], last + 1 - k);
        if (!at) return NOT_FOUND;
        k = static_cast<size_t>(static_cast<const char*>(at) - p);
        if (p[k - 1] == '\n' && is_separator_line(p + k, true)) return k;
    }
    return NOT_FOUND;
}

// The first k from first to last (first >= 1) where a line begins with a
// mark byte; NOT_FOUND when there is none.
size_t narrow_marked(const char* p, size_t first, size_t last) {
    for (size_t k = first; k <= last; k++) {
        const void* lf = std::memchr(p + k - 1, '\n', last + 1 - k);
        if (!lf) return NOT_FOUND;
        k = static_cast<size_t>(static_cast<const char*>(lf) - p) + 1;
        if (is_mark(p[k], true)) return k;
    }
    return NOT_FOUND;
}

#ifdef WIDE_SEARCH
// The positions from k to k + 31 where a line begins with a mark byte, as
// bits.
__attribute__((target("avx2"))) unsigned marked_at(const char* p, size_t k, bool subject_too) {
    const __m256i line_feed = _mm256_set1_epi8('\n');
    __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
    __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k - 1));
    __m256i mark = _mm256_cmpeq_epi8(here, _mm256_set1_epi8(ARTICLE_SEPARATOR[0]));
    if (subject_too) {
        __m256i folded = _mm256_or_si256(here, _mm256_set1_epi8(0x20));
        mark = _mm256_or_si256(mark, _mm256_cmpeq_epi8(folded, _mm256_set1_epi8('s')));
        mark = _mm256_or_si256(mark, _mm256_cmpeq_epi8(here, line_feed));
    }
    __m256i both = _mm256_and_si256(mark, _mm256_cmpeq_epi8(before, line_feed));
    return static_cast<unsigned>(_mm256_movemask_epi8(both));
}

// As the narrow searches; with subject_too every marked line start is
// given, without it only the separators.
__attribute__((target("avx2"))) size_t wide_search(const char* p, size_t first, size_t last,
                                                   bool subject_too) {
    size_t k = first;
    for (; k + 32 <= last + 1; k += 32)
        for (unsigned hits = marked_at(p, k, subject_too); hits; hits &= hits - 1) {
            size_t j = k + static_cast<size_t>(__builtin_ctz(hits));
            if (subject_too || is_separator_line(p + j, true)) return j;
        }
    if (k > last) return NOT_FOUND;
    return subject_too ? narrow_marked(p, k, last) : narrow_separator(p, k, last);
}

bool has_wide_compares() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool wide = has_wide_compares();
#endif

} // namespace

bool use_wide_search(bool on) {
#ifdef WIDE_SEARCH
    wide = on && has_wide_compares();
    return wide;
#else
    (void)on;
    return false;
#endif
}

size_t find_separator(const char* p, size_t n, bool line_start) {
    if (n < SEPARATOR_LEN) return NOT_FOUND;
    if (line_start && is_separator_line(p, true)) return 0;
    size_t last = n - SEPARATOR_LEN;
    if (last < 1) return NOT_FOUND;
#ifdef WIDE_SEARCH
    if (wide) return wide_search(p, 1, last, false);
#endif
    return narrow_separator(p, 1, last);
}

size_t find_marked_line(const char* p, size_t n, bool line_start) {
    if (n && line_start && is_mark(p[0], true)) return 0;
    if (n < 2) return NOT_FOUND;
#ifdef WIDE_SEARCH
    if (wide) return wide_search(p, 1, n - 1, true);
#endif
    return narrow_marked(p, 1, n - 1);
}

} // namespace expire
