// What a stopped writer can leave behind a group's counted articles: index
// lines that never reached the active file, the last one perhaps torn, and
// the text of articles that were never counted, the last one perhaps torn.
#include "newsstore/newsstore.h"

#include "platform/dos_path.h"
#include "platform/filesys.h"
#include "platform/truncate.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The part of an index's end looked at first; it grows until it reaches a
// counted line (a writer stopped half-way may leave many uncounted ones).
constexpr long FIRST_WINDOW = 16 * INDEX_LINE_MAX;

// Of the index tail in tail[0..n) (from the file's start when whole):
// how many bytes hold whole lines numbered up to hi_num; -1 when the tail
// gives no answer.
long counted_part(const char* tail, long n, bool whole, int32_t hi_num) {
    long end = n;
    while (end > 0 && tail[end - 1] != '\n') end--; // a torn last line
    if (end == 0) return whole ? 0 : -1;
    while (end > 0) {
        long start = end - 1;
        while (start > 0 && tail[start - 1] != '\n') start--;
        if (start == 0 && !whole) return -1;
        char line[INDEX_LINE_MAX + 1];
        copy_text(line, std::string(tail + start, static_cast<size_t>(end - start)).c_str(),
                  sizeof line);
        if (parse_index_line(line).number <= hi_num) return end;
        end = start;
    }
    return 0;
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

// Cuts the index file back to its lines numbered up to the group's
// hi_num: lines beyond it were written by a run that stopped before it
// counted them (their articles are stored again from the batch, which is
// still in place). Done before anything is appended. Gives the bytes cut,
// -1 (errno set) when the cut failed.
long cut_uncounted_lines(const ACTIVE* gp, const char* index_path) {
    long size = plat_file_size(index_path);
    if (size <= 0) return 0;
    PFILE* f = pf_open(index_path, "rb");
    if (!f) return 0; // opening it for writing reports it
    long keep = -1, from = size;
    for (long window = FIRST_WINDOW; keep < 0 && from > 0; window *= 2) {
        from = size > window ? size - window : 0;
        std::vector<char> tail(static_cast<size_t>(size - from));
        if (pf_seek(f, from, PF_SEEK_SET) != 0 ||
            pf_read(tail.data(), tail.size(), f) != tail.size())
            break;
        keep = counted_part(tail.data(), static_cast<long>(tail.size()), from == 0, gp->hi_num);
    }
    pf_close(f);
    if (keep < 0 || from + keep == size) return 0;
    if (plat_truncate(index_path, from + keep) != 0) return -1;
    return size - from - keep;
}

// Cuts the text file back to the end of the group's last counted article:
// text behind it was appended by a run that stopped before it counted the
// articles, and the last of them may be torn, which would make the next
// article's entry begin in the middle of it. Done after cut_uncounted_lines
// and before anything is appended; nothing is cut from a group whose index
// is out of step. Gives the bytes cut, -1 (errno set) when the cut failed.
long cut_uncounted_text(const ACTIVE* gp, const char* text_path, const char* index_path) {
    long size = plat_file_size(text_path);
    if (size <= 0) return 0;
    long keep = counted_text_end(gp, text_path, index_path);
    if (keep < 0 || keep >= size) return 0;
    if (plat_truncate(text_path, keep) != 0) return -1;
    return size - keep;
}

namespace {

std::vector<bool> looked; // by the groups' index in the active list

} // namespace

UNCOUNTED_CUTS cut_uncounted_once(const ACTIVE* gp) {
    UNCOUNTED_CUTS cuts;
    size_t at = static_cast<size_t>(gp->index);
    if (at >= looked.size()) looked.resize(at + 1, false);
    if (looked[at]) return cuts;
    looked[at] = true;
    std::string text = group_text_path(gp);
    std::string index = group_index_path(gp);
    cuts.index_cut = cut_uncounted_lines(gp, index.c_str());
    if (cuts.index_cut >= 0) cuts.text_cut = cut_uncounted_text(gp, text.c_str(), index.c_str());
    return cuts;
}

void forget_uncounted_looks() {
    looked.clear();
}
