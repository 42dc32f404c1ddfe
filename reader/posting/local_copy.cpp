// The local copy of a post: one entry and one index line in every group
// that it names, so that the user sees the post at once.
#include "posting.h"

#include "newsstore/newsstore.h"
#include "platform/fatal.h"

#include <string>

namespace wrenrd {

namespace {

// Copies the data file's article into a group's text file. A line that
// would read as the end of the entry (it begins with the separator, in any
// letter case) is stored with a blank before it. False when a write failed.
bool copy_article(PFILE* data, PFILE* text) {
    char piece[PIECE_MAX + 1];
    for (size_t n; (n = read_piece(data, piece, PIECE_MAX)) > 0;) {
        piece[n] = 0;
        if (is_separator_line(piece, true) && pf_puts(" ", text) != 0) return false;
        if (pf_write(piece, n, text) != n) return false;
    }
    return true;
}

// Stores the article in one group, in hand of the newsbase lock (for the
// append and the count only, so that the count rests on what other
// programs counted before):
//   1. the lock is taken, the groups' numbers are read again, and the
//      recovery step runs on the group;
//   2. append_copy: the entry and its separator go to the end of the text
//      file, synced, then the index line (number hi_num + 1) to the end of
//      the index file, synced;
//   3. hi_num + 1 goes to the active file, synced: the post is stored in
//      the group from here on.
// False when a write failed; the copy is then taken back out
// (give_back_copy).
bool store_in_group(PFILE* data, const char* name, const char* subject, int32_t stamp) {
    if (pf_seek(data, 0, PF_SEEK_SET) != 0) fatal_exit(1, "cannot rewind temp file\n");
    ACTIVE* group = find_news_group(name);
    if (!group) return true;
    take_newsbase_lock();
    recover_group(group);
    APPENDED_COPY copy;
    auto write_text = [data](PFILE* text) { return copy_article(data, text); };
    bool written =
        append_copy(group, stamp, subject, write_text, &copy) && try_update_active_entry(group);
    if (!written) give_back_copy(group, copy);
    release_newsbase_lock();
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

} // namespace wrenrd
