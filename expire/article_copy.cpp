// Copying one kept article from the old text file to the new one. Lines
// are looked at where they begin: the first that begins with "Subject:"
// gives the subject, the first that begins with the separator ends the
// article. Once the subject is known, the rest is searched for the
// separator alone, without stopping at every line.
#include "expire.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr const char SUBJECT_KEY[] = "Subject:";
constexpr size_t SUBJECT_KEY_LEN = 8;
constexpr size_t SEPARATOR_LEN = 7;
constexpr size_t NOT_FOUND = SIZE_MAX;

void take_subject(const char* piece, size_t n, char* subject) {
    size_t length = n - SUBJECT_KEY_LEN;
    if (length >= SUBJECT_SIZE) length = SUBJECT_SIZE - 1;
    std::memcpy(subject, piece + SUBJECT_KEY_LEN, length);
    subject[length] = 0;
}

bool begins_with_separator(const char* p, size_t n) {
    return n >= SEPARATOR_LEN && is_separator_line(p, true);
}

// Copies the rest of the line in hand, through its line feed.
void finish_line(TEXT_SOURCE& from, TEXT_SINK& to) {
    const char* piece;
    while (size_t n = source_piece(from, &piece)) {
        sink_put(to, piece, n);
        if (piece[n - 1] == '\n') return;
    }
}

// Where the first separator line begins in p[0, n), looking at the
// positions that leave room for a whole separator; line_start tells
// whether p[0] begins a line.
size_t find_separator(const char* p, size_t n, bool line_start) {
    if (n < SEPARATOR_LEN) return NOT_FOUND;
    if (line_start && is_separator_line(p, true)) return 0;
    size_t last = n - SEPARATOR_LEN;
    for (size_t k = 1; k <= last; k++) {
        const void* at = std::memchr(p + k, ARTICLE_SEPARATOR[0], last + 1 - k);
        if (!at) return NOT_FOUND;
        k = static_cast<size_t>(static_cast<const char*>(at) - p);
        if (p[k - 1] == '\n' && is_separator_line(p + k, true)) return k;
    }
    return NOT_FOUND;
}

// Copies up to and including the first separator line, or to the end of
// the file.
void copy_to_separator(TEXT_SOURCE& from, TEXT_SINK& to, bool line_start) {
    for (;;) {
        const char* p = from.buffer + from.start;
        size_t n = from.end - from.start;
        size_t k = find_separator(p, n, line_start);
        if (k != NOT_FOUND) {
            sink_put(to, p, k);
            from.start += k;
            finish_line(from, to);
            return;
        }
        // The last bytes may hold the start of a separator: they wait for
        // the next buffer.
        size_t take = n < SEPARATOR_LEN ? 0 : n - (SEPARATOR_LEN - 1);
        sink_put(to, p, take);
        from.start += take;
        if (take) line_start = p[take - 1] == '\n';
        if (!source_refill(from)) {
            sink_put(to, from.buffer + from.start, from.end - from.start);
            from.start = from.end;
            return;
        }
    }
}

} // namespace

bool copy_article(TEXT_SOURCE& from, int32_t offset, TEXT_SINK& to, char* subject) {
    source_seek(from, offset);
    subject[0] = 0;
    bool line_start = true;
    const char* piece;
    while (size_t n = source_piece(from, &piece)) {
        sink_put(to, piece, n);
        bool line_end = piece[n - 1] == '\n';
        if (line_start && begins_with_separator(piece, n)) {
            if (!line_end) finish_line(from, to);
            break;
        }
        if (line_start && n >= SUBJECT_KEY_LEN &&
            text_compare_nocase_n(piece, SUBJECT_KEY, SUBJECT_KEY_LEN) == 0) {
            take_subject(piece, n, subject);
            copy_to_separator(from, to, line_end);
            break;
        }
        line_start = line_end;
    }
    return !to.failed;
}
