// Reading an index file line by line through one large buffer.
#include "newsstore/newsstore.h"

#include <cstring>

namespace {

constexpr size_t READ_BUFFER_SIZE = 65536;

// Moves the unread rest to the front and reads behind it; false when
// nothing more came.
bool refill(INDEX_READER* r) {
    if (r->at_end) return false;
    size_t left = r->end - r->start;
    std::memmove(r->buffer, r->buffer + r->start, left);
    r->start = 0;
    size_t got = pf_read(r->buffer + left, READ_BUFFER_SIZE - left, r->file);
    r->end = left + got;
    if (got == 0) r->at_end = true;
    return got > 0;
}

} // namespace

void index_reader_open(INDEX_READER* r, PFILE* file) {
    r->file = file;
    r->buffer = static_cast<char*>(xmalloc(READ_BUFFER_SIZE));
    r->start = r->end = 0;
    r->at_end = false;
}

void index_reader_close(INDEX_READER* r) {
    xfree(r->buffer);
    r->buffer = nullptr;
}

size_t index_reader_line(INDEX_READER* r, char* line) {
    for (;;) {
        const char* p = r->buffer + r->start;
        size_t left = r->end - r->start;
        size_t room = left < INDEX_LINE_MAX ? left : INDEX_LINE_MAX;
        const void* lf = std::memchr(p, '\n', room);
        size_t n =
            room; // a longer line is taken in pieces; the file's last bytes without a line end
        if (lf)
            n = static_cast<size_t>(static_cast<const char*>(lf) - p) + 1;
        else if (left < INDEX_LINE_MAX && refill(r))
            continue;
        std::memcpy(line, r->buffer + r->start, n);
        line[n] = 0;
        r->start += n;
        return n;
    }
}
