// Copying kept articles from the old text file to the new one. Both files
// go through buffers of their own, and lines are taken in pieces of at most
// TEXT_LINE_MAX bytes, so a separator is found only at the start of a line
// or of such a piece.
#include "expire.h"

#include <cstring>

namespace {

constexpr const char SUBJECT_KEY[] = "Subject:";
constexpr size_t SUBJECT_KEY_LEN = 8;
constexpr size_t SEPARATOR_LEN = 7;

// Moves the unread bytes to the front of the buffer and reads behind them;
// false at the end of the file.
bool refill(TEXT_SOURCE& from) {
    if (from.at_end) return false;
    size_t left = from.end - from.start;
    std::memmove(from.buffer, from.buffer + from.start, left);
    from.buffer_offset += static_cast<long>(from.start);
    from.start = 0;
    from.end = left;
    size_t got = pf_read(from.buffer + left, sizeof from.buffer - left, from.file);
    from.end += got;
    if (got == 0) from.at_end = true;
    return got > 0;
}

// The next line piece: up to its line feed, at most TEXT_LINE_MAX bytes.
// Its length, 0 at the end of the file.
size_t next_piece(TEXT_SOURCE& from, const char** piece) {
    for (;;) {
        const char* p = from.buffer + from.start;
        size_t left = from.end - from.start;
        size_t room = left < TEXT_LINE_MAX ? left : TEXT_LINE_MAX;
        const void* lf = std::memchr(p, '\n', room);
        size_t n;
        if (lf)
            n = static_cast<size_t>(static_cast<const char*>(lf) - p) + 1;
        else if (left >= TEXT_LINE_MAX)
            n = TEXT_LINE_MAX;
        else if (refill(from))
            continue;
        else {
            p = from.buffer + from.start; // the last bytes of the file, without a line end
            n = from.end - from.start;
        }
        *piece = p;
        from.start += n;
        return n;
    }
}

void seek_source(TEXT_SOURCE& from, int32_t offset) {
    long end_offset = from.buffer_offset + static_cast<long>(from.end);
    if (offset >= from.buffer_offset && offset <= end_offset) {
        from.start = static_cast<size_t>(offset - from.buffer_offset);
        return;
    }
    pf_seek(from.file, offset, PF_SEEK_SET);
    from.buffer_offset = offset;
    from.start = from.end = 0;
    from.at_end = false;
}

void sink_put(TEXT_SINK& to, const char* bytes, size_t n) {
    if (to.used + n > sizeof to.buffer) sink_flush(to);
    std::memcpy(to.buffer + to.used, bytes, n);
    to.used += n;
}

void take_subject(const char* piece, size_t n, char* subject) {
    size_t length = n - SUBJECT_KEY_LEN;
    if (length >= SUBJECT_SIZE) length = SUBJECT_SIZE - 1;
    std::memcpy(subject, piece + SUBJECT_KEY_LEN, length);
    subject[length] = 0;
}

} // namespace

void source_open(TEXT_SOURCE& from, PFILE* file) {
    from.file = file;
    from.start = from.end = 0;
    from.buffer_offset = 0;
    from.at_end = false;
}

void sink_open(TEXT_SINK& to, PFILE* file) {
    to.file = file;
    to.used = 0;
    to.flushed = 0;
    to.failed = false;
}

int32_t sink_size(const TEXT_SINK& to) {
    return to.flushed + static_cast<int32_t>(to.used);
}

bool sink_flush(TEXT_SINK& to) {
    if (to.used && pf_write(to.buffer, to.used, to.file) != to.used) to.failed = true;
    to.flushed += static_cast<int32_t>(to.used);
    to.used = 0;
    return !to.failed;
}

bool copy_article(TEXT_SOURCE& from, int32_t offset, TEXT_SINK& to, char* subject) {
    seek_source(from, offset);
    subject[0] = 0;
    bool subject_seen = false;
    const char* piece;
    while (size_t n = next_piece(from, &piece)) {
        sink_put(to, piece, n);
        if (n >= SEPARATOR_LEN && is_separator_line(piece, true)) break;
        if (!subject_seen && n >= SUBJECT_KEY_LEN &&
            text_compare_nocase_n(piece, SUBJECT_KEY, SUBJECT_KEY_LEN) == 0) {
            take_subject(piece, n, subject);
            subject_seen = true;
        }
    }
    return !to.failed;
}
