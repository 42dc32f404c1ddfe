// The read marks of a group in memory: one flag byte per article number of
// the group's range (article N at position N - lo_num - 1, modulo 65536,
// as the read list keeps it), 0 unread and 1 read, in an array with room
// for twice the range when it is made. A group without flags counts as
// read through and through.
#include "newsstore/newsstore.h"

#include <cstring>

namespace {

// An array of room flags, all unread, holding the first kept flags of old.
unsigned char* new_flags(int32_t room, const unsigned char* old, int32_t kept) {
    auto* flags = static_cast<unsigned char*>(xmalloc(static_cast<size_t>(room)));
    std::memset(flags, 0, static_cast<size_t>(room));
    if (old) std::memcpy(flags, old, static_cast<size_t>(kept));
    return flags;
}

} // namespace

// A 32-bit difference: hi_num below lo_num (a damaged entry) gives none.
int32_t read_range_count(const ACTIVE* a) {
    int64_t count = static_cast<int64_t>(a->hi_num) - a->lo_num;
    return count < 1 || count > READ_RANGE_MAX ? 0 : static_cast<int32_t>(count);
}

// The difference is taken modulo 2^32 first, so that a number near the ends
// of the 32-bit range wraps like any other instead of overflowing; the file
// gives numbers modulo 65536, and within a range of up to 65535 numbers
// that still tells every article apart.
int32_t read_flag_position(const ACTIVE* a, int32_t n) {
    return static_cast<uint16_t>(static_cast<uint32_t>(n) - static_cast<uint32_t>(a->lo_num) - 1u);
}

void make_read_flags(ACTIVE* a) {
    int32_t count = read_range_count(a);
    a->read_list = nullptr;
    a->read_room = 0;
    if (count < 1) return;
    a->read_room = 2 * count;
    a->read_list = new_flags(a->read_room, nullptr, 0);
}

void free_read_flags(ACTIVE* a) {
    xfree(a->read_list);
    a->read_list = nullptr;
    a->read_room = 0;
}

// The flag at position p moves to p - gone; flags that fall off the front
// go, and those that come in behind are unread.
void shift_read_flags(ACTIVE* a, int64_t gone) {
    if (!a->read_list) return;
    unsigned char* flags = new_flags(a->read_room, nullptr, 0);
    for (int32_t from = 0; from < a->read_room; from++) {
        int64_t to = from - gone;
        if (to >= 0 && to < a->read_room) flags[to] = a->read_list[from];
    }
    xfree(a->read_list);
    a->read_list = flags;
}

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

int32_t group_unread(const ACTIVE* group) {
    if (!group->read_list) return 0;
    int32_t count = read_range_count(group), unread = 0;
    for (int32_t position = 0; position < count; position++)
        if (position >= group->read_room || !group->read_list[position]) unread++;
    return unread;
}

// Room for twice the range, as at loading; the new flags are unread.
void make_read_room(ACTIVE* group) {
    int32_t count = read_range_count(group);
    if (count < 1 || (group->read_list && group->read_room >= count)) return;
    unsigned char* flags = new_flags(2 * count, group->read_list, group->read_room);
    xfree(group->read_list);
    group->read_list = flags;
    group->read_room = 2 * count;
}

void mark_group_read(ACTIVE* group) {
    int32_t count = read_range_count(group);
    if (!group->read_list || count < 1) return;
    make_read_room(group);
    std::memset(group->read_list, 1, static_cast<size_t>(count));
}
