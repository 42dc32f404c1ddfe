// The buffers the group files go through: the old text is read in whole
// buffers behind the unread rest of a line (or mapped whole), and the new
// files are written in whole buffers, or straight from where the bytes
// were read.
#include "expire.h"

#include <algorithm>
#include <cstring>

namespace expire {

void source_open(TEXT_SOURCE& from, PFILE* file) {
    from.file = file;
    from.map = FILE_MAP{};
    from.mapped = false;
    from.bytes = from.buffer;
    from.start = from.end = 0;
    from.buffer_offset = 0;
    from.at_end = false;
    from.holder = nullptr;
}

void source_map(TEXT_SOURCE& from) {
    if (!pf_map(from.file, &from.map)) return;
    from.mapped = true;
    if (from.map.bytes) from.bytes = from.map.bytes;
    from.start = 0;
    from.end = from.map.size;
    from.buffer_offset = 0;
    from.at_end = true;
}

void source_close(TEXT_SOURCE& from) {
    if (from.mapped) pf_unmap(&from.map);
    from.mapped = false;
    from.bytes = from.buffer;
    pf_close(from.file);
}

bool source_refill(TEXT_SOURCE& from) {
    if (from.at_end) return false;
    if (from.holder) sink_release(*from.holder);
    size_t left = from.end - from.start;
    std::memmove(from.buffer, from.bytes + from.start, left);
    from.buffer_offset += static_cast<long>(from.start);
    from.start = 0;
    from.end = left;
    size_t got = pf_read(from.buffer + left, TEXT_BUFFER_SIZE, from.file);
    // A read that fails is not the end of the text: copying on would put a
    // shortened text in place of the group's.
    if (got == 0 && pf_error(from.file))
        expire_error("can't read old text", pf_host_path(from.file));
    from.end += got;
    if (got == 0) from.at_end = true;
    return got > 0;
}

size_t source_piece(TEXT_SOURCE& from, const char** piece) {
    for (;;) {
        const char* p = from.bytes + from.start;
        size_t left = from.end - from.start;
        size_t room = left < TEXT_LINE_MAX ? left : TEXT_LINE_MAX;
        const void* lf = std::memchr(p, '\n', room);
        size_t n;
        if (lf)
            n = static_cast<size_t>(static_cast<const char*>(lf) - p) + 1;
        else if (left >= TEXT_LINE_MAX)
            n = TEXT_LINE_MAX;
        else if (source_refill(from))
            continue;
        else {
            p = from.bytes + from.start; // the last bytes of the file, without a line end
            n = from.end - from.start;
        }
        *piece = p;
        from.start += n;
        return n;
    }
}

void source_seek(TEXT_SOURCE& from, int32_t offset) {
    if (offset < 0) return;
    if (from.mapped) {
        from.start =
            static_cast<size_t>(offset) < from.end ? static_cast<size_t>(offset) : from.end;
        return;
    }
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

void sink_open(TEXT_SINK& to, PFILE* file) {
    to.file = file;
    to.used = 0;
    to.held = nullptr;
    to.held_size = 0;
    to.flushed = 0;
    to.unsynced = 0;
    to.failed = false;
}

int32_t sink_size(const TEXT_SINK& to) {
    return to.flushed + static_cast<int32_t>(to.used + to.held_size);
}

namespace {

// The new files are synced before the rewrite counts; the disk begins to
// write each step of this many bytes while the next one is copied.
constexpr size_t WRITEBACK_STEP = 4 << 20;

void write_out(TEXT_SINK& to, const char* bytes, size_t n) {
    while (n > 0) {
        size_t piece = std::min(n, WRITEBACK_STEP - to.unsynced);
        if (pf_write(bytes, piece, to.file) != piece) to.failed = true;
        to.flushed += static_cast<int32_t>(piece);
        to.unsynced += piece;
        bytes += piece;
        n -= piece;
        if (to.unsynced < WRITEBACK_STEP) continue;
        pf_start_writeback(to.file);
        to.unsynced = 0;
    }
}

} // namespace

void sink_release(TEXT_SINK& to) {
    write_out(to, to.buffer, to.used);
    to.used = 0;
    write_out(to, to.held, to.held_size);
    to.held = nullptr;
    to.held_size = 0;
}

bool sink_flush(TEXT_SINK& to) {
    sink_release(to);
    return !to.failed;
}

void sink_hold(TEXT_SINK& to, const char* bytes, size_t n) {
    if (to.held && to.held + to.held_size == bytes) {
        to.held_size += n;
        return;
    }
    sink_release(to);
    to.held = bytes;
    to.held_size = n;
}

void sink_put(TEXT_SINK& to, const char* bytes, size_t n) {
    if (to.held_size) sink_release(to);
    for (;;) {
        size_t room = sizeof to.buffer - to.used;
        if (n < room) break;
        std::memcpy(to.buffer + to.used, bytes, room);
        to.used += room;
        sink_flush(to);
        bytes += room;
        n -= room;
    }
    std::memcpy(to.buffer + to.used, bytes, n);
    to.used += n;
}

bool sink_index_line(TEXT_SINK& to, int32_t offset, int32_t number, int32_t stamp,
                     const char* subject) {
    char line[INDEX_LINE_MAX + 1];
    int n = format_index_line(line, offset, number, stamp, subject);
    if (n < 0)
        to.failed = true;
    else
        sink_put(to, line, static_cast<size_t>(n));
    return !to.failed;
}

} // namespace expire
