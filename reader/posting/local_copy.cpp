// The local copy of a post: one entry and one index line in every group
// that it names, so that the user sees the post at once.
#include "posting.h"

#include "platform/fatal.h"
#include "platform/truncate.h"

#include <string>

namespace {

// Copies the data file's article into a group's text file. A line that
// would read as the end of the entry (it begins with the separator, in any
// letter case) is stored with a blank before it.
void copy_article(PFILE* data, PFILE* text) {
    char piece[PIECE_MAX + 1];
    for (size_t n; (n = read_piece(data, piece, PIECE_MAX)) > 0;) {
        piece[n] = 0;
        if (is_separator_line(piece, true)) pf_puts(" ", text);
        pf_write(piece, n, text);
    }
}

// Takes a copy that could not be written whole back out of its group: both
// files are cut back to where they ended and the number is given back, so
// the group keeps its index in step and no torn entry stays in front of
// the next one.
void give_back(ACTIVE* group, const std::string& text_path, long text_end, long index_end) {
    plat_truncate(text_path.c_str(), text_end);
    if (index_end >= 0) plat_truncate(group_index_path(group).c_str(), index_end);
    group->hi_num--;
    try_update_active_entry(group); // when even that fails, grpheal mends the group
}

// Stores the article in one group:
//   1. open_out_file reserves the next number in the active file;
//   2. the entry and its separator go to the end of the text file;
//   3. the index line goes to the end of the index file — the post is
//      stored in the group from here on.
// False when a write failed; the copy is then taken back out (give_back).
bool store_in_group(PFILE* data, const char* name, const char* subject, int32_t stamp) {
    if (pf_seek(data, 0, PF_SEEK_SET) != 0) fatal_exit(1, "cannot rewind temp file\n");
    PFILE* text = open_out_file(name);
    if (!text) return true;
    ACTIVE* group = find_news_group(name);
    std::string text_path = group_text_path(group);
    long offset = pf_tell(text);
    copy_article(data, text);
    pf_puts(ARTICLE_END, text);
    bool written = pf_close(text) == 0;
    PFILE* index = open_index_file(name);
    long index_end = pf_tell(index);
    written =
        write_index_line(index, static_cast<int32_t>(offset), group->hi_num, stamp, subject) &&
        written;
    written = pf_close(index) == 0 && written;
    if (!written) give_back(group, text_path, offset, index_end);
    make_read_room(group);
    return written;
}

} // namespace

// A name given twice is stored twice, each copy with its own number.
// Returns false when a group's files could not be written; failed then
// holds the first such group's name (GROUPS_SIZE bytes).
bool store_local_copies(PFILE* data, const char* groups, const char* subject, int32_t stamp,
                        char* failed) {
    char name[GROUPS_SIZE];
    bool stored = true;
    for (const char* p = next_group_name(groups, name); p; p = next_group_name(p, name)) {
        if (store_in_group(data, name, subject, stamp) || !stored) continue;
        stored = false;
        copy_text(failed, name, GROUPS_SIZE);
    }
    return stored;
}
