// What a stopped writer can leave behind a group's counted articles: index
// lines that never reached the active file, the last one perhaps torn, and
// the text of articles that were never counted, the last one perhaps torn.
// Only the holder of the newsbase lock cuts them: no live writer can have
// them in hand then.
#include "newsstore/newsstore.h"

#include "platform/fatal.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/output.h"
#include "platform/truncate.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr long BLOCK = 16384;

// The index file read from its back, a block at a time, as far as needed.
struct BACKWARDS {
    PFILE* file;
    std::string tail; // the bytes from `from` to the end of the file
    long from;
    bool failed = false;

    bool load_more() {
        if (from == 0 || failed) return false;
        long back = from > BLOCK ? from - BLOCK : 0;
        std::string block(static_cast<size_t>(from - back), '\0');
        if (pf_seek(file, back, PF_SEEK_SET) != 0 ||
            pf_read(block.data(), block.size(), file) != block.size()) {
            failed = true;
            return false;
        }
        tail.insert(0, block);
        from = back;
        return true;
    }

    // The offset of the last line feed before offset `before`; -1 when the
    // file has none there.
    long line_feed_before(long before) {
        for (;;) {
            if (before > from) {
                size_t at = tail.rfind('\n', static_cast<size_t>(before - from - 1));
                if (at != std::string::npos) return from + static_cast<long>(at);
            }
            if (!load_more()) return -1;
        }
    }
};

// Of the index file of size bytes: where its lines numbered up to hi_num
// end (a torn last line and every line numbered beyond hi_num lie behind
// that point). -1 when it cannot be read.
long counted_part(PFILE* f, long size, int32_t hi_num) {
    BACKWARDS in{f, "", size};
    long end = in.line_feed_before(size) + 1; // behind the last whole line
    while (end > 0 && !in.failed) {
        long start = in.line_feed_before(end - 1) + 1;
        if (in.failed) break;
        char line[INDEX_LINE_MAX + 1];
        copy_text(
            line,
            in.tail.substr(static_cast<size_t>(start - in.from), static_cast<size_t>(end - start))
                .c_str(),
            sizeof line);
        if (parse_index_line(line).number <= hi_num) return end;
        end = start;
    }
    return in.failed ? -1 : 0;
}

// The last line of the index, parsed into *last; false when the index is
// empty or its last line is not whole.
bool last_index_line(const char* index_path, INDEX_LINE* last, char* line) {
    long size = plat_file_size(index_path);
    if (size <= 0) return false;
    PFILE* f = pf_open(index_path, "rb");
    if (!f) return false;
    long from = size > 2L * INDEX_LINE_MAX ? size - 2L * INDEX_LINE_MAX : 0;
    char tail[2 * INDEX_LINE_MAX];
    size_t n = pf_seek(f, from, PF_SEEK_SET) == 0 ? pf_read(tail, sizeof tail, f) : 0;
    pf_close(f);
    if (n == 0 || tail[n - 1] != '\n') return false;
    size_t start = n - 1;
    while (start > 0 && tail[start - 1] != '\n') start--;
    if (start == 0 && from > 0) return false; // a line longer than any index line
    copy_text(line, std::string(tail + start, n - start).c_str(), INDEX_LINE_MAX + 1);
    *last = parse_index_line(line);
    return true;
}

// Where the counted text of the group ends: behind the separator line of
// its last indexed article, which must begin right behind a separator
// line itself; 0 for a group without articles. -1 when the index is out
// of step with the numbers or the text gives no such end: then nothing is
// known to be uncounted.
long counted_text_end(const ACTIVE* gp, const char* text_path, const char* index_path) {
    INDEX_LINE last;
    char line[INDEX_LINE_MAX + 1];
    if (!last_index_line(index_path, &last, line))
        return gp->hi_num == gp->lo_num && plat_file_size(index_path) == 0 ? 0 : -1;
    if (last.number != gp->hi_num || last.offset < 0) return -1;
    PFILE* f = pf_open(text_path, "rb");
    if (!f) return -1;
    char piece[16];
    long end = -1;
    bool at_start = last.offset == 0;
    if (!at_start && pf_seek(f, last.offset - 8, PF_SEEK_SET) == 0)
        at_start =
            pf_getline_cut(piece, sizeof piece, f) == 8 && std::strcmp(piece, "@@@@END\n") == 0;
    for (long at = last.offset, n; at_start && (n = pf_getline_cut(piece, sizeof piece, f)) > 0;) {
        at += n;
        if (is_separator_line(piece, true)) {
            end = at;
            break;
        }
    }
    pf_close(f);
    return end;
}

} // namespace

long cut_uncounted_lines(const ACTIVE* gp, const char* index_path) {
    long size = plat_file_size(index_path);
    if (size <= 0) return 0;
    PFILE* f = pf_open(index_path, "rb");
    if (!f) return 0; // opening it for writing reports it
    long keep = counted_part(f, size, gp->hi_num);
    pf_close(f);
    if (keep < 0 || keep == size) return 0;
    if (plat_truncate(index_path, keep) != 0)
        fatal_exit(1, "cannot cut uncounted lines off index %s: %s\n", index_path,
                   plat_strerror(errno));
    return size - keep;
}

long cut_uncounted_text(const ACTIVE* gp, const char* text_path, const char* index_path) {
    long size = plat_file_size(text_path);
    if (size <= 0) return 0;
    long keep = counted_text_end(gp, text_path, index_path);
    if (keep < 0 || keep >= size) return 0;
    if (plat_truncate(text_path, keep) != 0)
        fatal_exit(1, "cannot cut uncounted text off %s: %s\n", text_path, plat_strerror(errno));
    return size - keep;
}
