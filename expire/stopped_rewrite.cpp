// Finishing a group's rewrite that a stopped run left between its renames
// of G.NEW over G and of G.NDX over G.IDX (steps 4 and 5 of
// rewrite_group): G holds the new text, G.IDX the trimmed old index with
// the offsets of the old text, and G.NDX, the only one of the three
// temporary files left, the new index. Copying articles by G.IDX would
// take them from the wrong places.
#include "expire.h"

#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/output.h"
#include "platform/truncate.h"

#include <string>

namespace {

// The whole file; false when it cannot be read.
bool read_whole(const std::string& path, std::string& bytes) {
    PFILE* f = pf_open(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    char block[65536];
    for (size_t n; (n = pf_read(block, sizeof block, f)) > 0;) bytes.append(block, n);
    bool read = !pf_error(f);
    pf_close(f);
    return read;
}

size_t line_count(const std::string& bytes) {
    size_t n = 0;
    for (char c : bytes) n += c == '\n';
    return n;
}

// Where line k (from 0) begins; the end of the bytes when there are fewer.
size_t line_start(const std::string& bytes, size_t k) {
    size_t at = 0;
    while (k-- > 0 && at < bytes.size()) {
        size_t nl = bytes.find('\n', at);
        at = nl == std::string::npos ? bytes.size() : nl + 1;
    }
    return at;
}

// Appends the lines to the file; false when they were not written whole.
bool append_lines(const std::string& path, const std::string& lines) {
    PFILE* f = pf_open(path.c_str(), "ab");
    if (!f) return false;
    bool written = pf_write(lines.data(), lines.size(), f) == lines.size();
    return pf_close(f) == 0 && written;
}

} // namespace

// The write order:
//   1. a line cut off at the end of G.NDX (by a stop inside step 2 of an
//      earlier try) is taken off;
//   2. the lines of G.IDX beyond as many as G.NDX holds, those of articles
//      stored since (their offsets are in the new text), are appended to
//      G.NDX;
//   3. G.NDX is renamed over G.IDX: from here the group is whole.
// A stop before 3 leaves the same state, and the next run begins again.
void finish_stopped_rewrite(const ACTIVE* group) {
    std::string text = group_text_path(group);
    std::string index = group_index_path(group), new_index = text + NEW_INDEX_SUFFIX;
    if (!plat_exists(new_index.c_str()) || plat_exists((text + NEW_TEXT_SUFFIX).c_str()) ||
        plat_exists((text + KEPT_INDEX_SUFFIX).c_str()))
        return;
    std::string done, old;
    if (!read_whole(new_index, done) || !read_whole(index, old))
        expire_error("can't read the index of a stopped rewrite", new_index.c_str());
    size_t whole = done.rfind('\n') == std::string::npos ? 0 : done.rfind('\n') + 1;
    if (whole < done.size() && plat_truncate(new_index.c_str(), static_cast<long>(whole)) != 0)
        expire_error("can't finish the stopped rewrite", new_index.c_str());
    std::string later = old.substr(line_start(old, line_count(done)));
    if (!later.empty() && !append_lines(new_index, later))
        expire_error("can't finish the stopped rewrite", new_index.c_str());
    if (plat_rename(new_index.c_str(), index.c_str()) != 0)
        expire_error("can't finish the stopped rewrite", index.c_str());
    err_printf("expire: finished the rewrite of %s that a stopped run left half-done\n",
               group->group);
}
