// Copying one kept article from the old text file to the new one. Lines
// are looked at where they begin: the first that begins with "Subject:"
// in the head (up to the first empty line) gives the subject, the first
// that begins with the separator ends the article. Only the lines that
// begin with a byte that one of these begins with are looked at, and once
// the subject is known or the head has ended, the rest is searched for the
// separator alone. The bytes are not copied here: the new text holds
// them where they are read, and they go to the file in large runs.
#include "expire.h"

#include <cstdint>
#include <cstring>

namespace expire {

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

// The first bytes are looked at before the whole key is compared: most
// lines begin with neither.
bool begins_with_separator(const char* p, size_t n) {
    return n >= SEPARATOR_LEN && p[0] == ARTICLE_SEPARATOR[0] && is_separator_line(p, true);
}

bool begins_with_subject(const char* p, size_t n) {
    return n >= SUBJECT_KEY_LEN && (p[0] | 0x20) == 's' && (p[1] | 0x20) == 'u' &&
           text_compare_nocase_n(p, SUBJECT_KEY, SUBJECT_KEY_LEN) == 0;
}

// Copies the rest of the line in hand, through its line feed.
void finish_line(TEXT_SOURCE& from, TEXT_SINK& to) {
    const char* piece;
    while (size_t n = source_piece(from, &piece)) {
        sink_hold(to, piece, n);
        if (piece[n - 1] == '\n') return;
    }
}

// A search of the unread bytes p[0, n) for where the copy goes on; whether
// p[0] begins a line is told. SIZE_MAX when the bytes hold no such place.
using SEARCH = size_t (*)(const char* p, size_t n, bool line_start);

// Holds the bytes up to the first place search finds, where from.start is
// then; false when the file ends first (all of it held). The last keep
// bytes of a buffer wait for the next one, where they may begin the place;
// whether the next buffer begins a line goes over with the last byte held.
bool hold_up_to(TEXT_SOURCE& from, TEXT_SINK& to, bool line_start, SEARCH search, size_t keep) {
    for (;;) {
        const char* p = from.bytes + from.start;
        size_t n = from.end - from.start;
        size_t k = search(p, n, line_start);
        if (k != NOT_FOUND) {
            sink_hold(to, p, k);
            from.start += k;
            return true;
        }
        size_t take = n < keep ? 0 : n - keep;
        sink_hold(to, p, take);
        from.start += take;
        if (take) line_start = p[take - 1] == '\n';
        if (!source_refill(from)) {
            sink_hold(to, from.bytes + from.start, from.end - from.start);
            from.start = from.end;
            return false;
        }
    }
}

// Holds the bytes up to the next line that begins with a byte that a
// separator or a "Subject:" line begins with; false when the file ends
// first.
bool skip_to_marked_line(TEXT_SOURCE& from, TEXT_SINK& to, bool line_start) {
    return hold_up_to(from, to, line_start, find_marked_line, 0);
}

// Copies up to and including the first separator line, or to the end of
// the file.
void copy_to_separator(TEXT_SOURCE& from, TEXT_SINK& to, bool line_start) {
    if (hold_up_to(from, to, line_start, find_separator, SEPARATOR_LEN - 1)) finish_line(from, to);
}

} // namespace

bool copy_article(TEXT_SOURCE& from, int32_t offset, TEXT_SINK& to, char* subject) {
    source_seek(from, offset);
    subject[0] = 0;
    const char* piece;
    while (size_t n = source_piece(from, &piece)) { // a line begins with the piece
        sink_hold(to, piece, n);
        bool line_end = piece[n - 1] == '\n';
        if (begins_with_separator(piece, n)) {
            if (!line_end) finish_line(from, to);
            break;
        }
        if (piece[0] == '\n') { // the head ends without a subject
            copy_to_separator(from, to, true);
            break;
        }
        if (begins_with_subject(piece, n)) {
            take_subject(piece, n, subject);
            copy_to_separator(from, to, line_end);
            break;
        }
        if (!skip_to_marked_line(from, to, line_end)) break;
    }
    return !to.failed;
}

} // namespace expire
