// The local copy of a post: one entry and one index line in every group
// that it names, so that the user sees the post at once.
#include "posting.h"

#include "newsstore/newsstore.h"
#include "platform/fatal.h"
#include "platform/truncate.h"

#include <string>

namespace wrenrd {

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

// Where a copy's writes began, to take it back.
struct COPY_START {
    long text_end = -1, index_end = -1;
    int32_t number = 0;
};

// Takes a copy that could not be written whole back out of its group when
// it does not count: both files are cut back to where they ended, so the
// group keeps its index in step and no torn entry stays in front of the
// next one.
void give_back(ACTIVE* group, const COPY_START& start) {
    refresh_group_numbers(group); // as far as they reached the disk
    if (group->hi_num >= start.number) return;
    if (start.text_end >= 0) plat_truncate(group_text_path(group).c_str(), start.text_end);
    if (start.index_end >= 0) plat_truncate(group_index_path(group).c_str(), start.index_end);
}

bool sync_and_close(PFILE* f) {
    bool synced = pf_sync(f) == 0;
    return pf_close(f) == 0 && synced;
}

// Steps 2 to 4 of store_in_group; false when a write failed.
bool append_and_count(PFILE* data, ACTIVE* group, const char* subject, int32_t stamp,
                      COPY_START* start) {
    start->number = group->hi_num + 1;
    PFILE* text = open_text_file(group->group);
    start->text_end = pf_tell(text);
    copy_article(data, text);
    pf_puts(ARTICLE_END, text);
    if (!sync_and_close(text)) return false;
    PFILE* index = open_index_file(group->group);
    start->index_end = pf_tell(index);
    bool written = write_index_line(index, static_cast<int32_t>(start->text_end), start->number,
                                    stamp, subject);
    if (!sync_and_close(index) || !written) return false;
    group->hi_num++;
    return try_update_active_entry(group);
}

// Stores the article in one group, in hand of the newsbase lock (for the
// append and the count only, so that the count rests on what other
// programs counted before):
//   1. the lock is taken, the groups' numbers are read again, and the
//      recovery step runs on the group;
//   2. the entry and its separator go to the end of the text file, synced;
//   3. the index line (number hi_num + 1) goes to the end of the index
//      file, synced;
//   4. hi_num + 1 goes to the active file, synced: the post is stored in
//      the group from here on.
// False when a write failed; the copy is then taken back out (give_back).
bool store_in_group(PFILE* data, const char* name, const char* subject, int32_t stamp) {
    if (pf_seek(data, 0, PF_SEEK_SET) != 0) fatal_exit(1, "cannot rewind temp file\n");
    ACTIVE* group = find_news_group(name);
    if (!group) return true;
    take_newsbase_lock();
    recover_group(group);
    COPY_START start;
    bool written = append_and_count(data, group, subject, stamp, &start);
    if (!written) give_back(group, start);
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
