// What a stopped run can leave behind a group's counted articles: index
// lines that never reached the active file, the last one perhaps torn.
#include "karto/karto.h"

#include "platform/filesys.h"
#include "platform/truncate.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// A stopped commit leaves at most one batch of waiting lines and a torn one.
constexpr size_t WINDOW = PENDING_INDEX_SIZE + 2 * INDEX_LINE_MAX;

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

} // namespace

// Cuts the index file back to its lines numbered up to the group's
// hi_num: lines beyond it were written by a run that stopped before it
// counted them (their articles are in that run's batch, which is still in
// place and is stored again). Done before anything is appended.
void cut_uncounted_lines(const ACTIVE* gp, const char* index_path) {
    long size = plat_file_size(index_path);
    if (size <= 0) return;
    PFILE* f = pf_open(index_path, "rb");
    if (!f) return; // opening it for writing reports it
    long from = size > static_cast<long>(WINDOW) ? size - static_cast<long>(WINDOW) : 0;
    std::vector<char> tail(static_cast<size_t>(size - from));
    size_t n = pf_seek(f, from, PF_SEEK_SET) == 0 ? pf_read(tail.data(), tail.size(), f) : 0;
    pf_close(f);
    if (n != tail.size()) return;
    long keep = counted_part(tail.data(), static_cast<long>(n), from == 0, gp->hi_num);
    if (keep < 0 || from + keep == size) return;
    if (plat_truncate(index_path, from + keep) != 0)
        errormsgf("cannot cut uncounted lines off index %s - errno %d", index_path, errno);
    messagef("cut %ld bytes of uncounted lines off index %s", size - from - keep, index_path);
}
