// The read marks of a group in memory: one flag byte per article number of
// the group's range (article N at position N - lo_num - 1, modulo 65536,
// as the file keeps it); 0 unread, 1 read. A group without a read list
// counts as read through and through.
#include "reader/reader.h"

#include "platform/console/console.h"

#include <cstring>

void mark_article_read(ACTIVE* group, int32_t art_num) {
    int32_t position = read_flag_position(group, art_num);
    if (group->read_list && position < read_range_count(group) && position < group->read_room)
        group->read_list[position] = 1;
}

// An article outside the group's range has nothing to read; one inside it
// but beyond the list's room came in during the run and is unread.
bool article_is_read(const ACTIVE* group, int32_t art_num) {
    int32_t position = read_flag_position(group, art_num);
    if (!group->read_list || position >= read_range_count(group)) return true;
    return position < group->read_room && group->read_list[position] != 0;
}

int32_t group_unread(ACTIVE* group) {
    if (!group->read_list) return 0;
    int32_t count = read_range_count(group), unread = 0;
    for (int32_t position = 0; position < count; position++)
        if (position >= group->read_room || !group->read_list[position]) unread++;
    return unread;
}

// Grows the read list so that every article of the range has its flag
// (room for twice the range, as at loading); the new flags are unread.
void make_read_room(ACTIVE* group) {
    int32_t count = read_range_count(group);
    if (count < 1 || (group->read_list && group->read_room >= count)) return;
    int32_t room = 2 * static_cast<int32_t>(count);
    auto* flags = static_cast<unsigned char*>(xmalloc(static_cast<size_t>(room)));
    std::memset(flags, 0, static_cast<size_t>(room));
    if (group->read_list)
        std::memcpy(flags, group->read_list, static_cast<size_t>(group->read_room));
    xfree(group->read_list);
    group->read_list = flags;
    group->read_room = room;
}

// Asks, and on "y" marks every article of the group read ("n" and ESC
// change nothing). Only memory changes; the rc file is written at the end.
void mark_all_read(ACTIVE* group) {
    show_message("Mark all articles as read (y/n)? ");
    int key;
    do key = read_key();
    while (key != 'y' && key != 'n' && key != KEY_ESC);
    int32_t count = read_range_count(group);
    if (key != 'y' || !group->read_list || count < 1) return;
    make_read_room(group);
    std::memset(group->read_list, 1, static_cast<size_t>(count));
}
