// Finding a group of the active list by name: a hash table over the names
// folded to lower case (ASCII letters only, as text_compare_nocase folds
// them), open addressing with the hash kept beside each group.
#include "group_table.h"

#include <cstdint>
#include <vector>

namespace {

struct SLOT {
    uint32_t hash;
    ACTIVE* group; // none: the slot is free
};

std::vector<SLOT> slots; // a power of two, at most half of them used

uint32_t folded_hash(const char* name) {
    uint32_t h = 2166136261u; // FNV-1a
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) {
        unsigned char c = *p >= 'A' && *p <= 'Z' ? static_cast<unsigned char>(*p + 32) : *p;
        h = (h ^ c) * 16777619u;
    }
    return h;
}

size_t first_slot(uint32_t hash) {
    return (hash * 0x9E3779B9u >> 7) & (slots.size() - 1);
}

// The slot that holds the group named name, or the free slot where it
// would go.
SLOT& slot_of(const char* name, uint32_t hash) {
    size_t i = first_slot(hash);
    while (slots[i].group &&
           (slots[i].hash != hash || text_compare_nocase(slots[i].group->group, name) != 0))
        i = (i + 1) & (slots.size() - 1);
    return slots[i];
}

} // namespace

void build_group_table(ACTIVE* first) {
    size_t count = 0;
    for (ACTIVE* a = first; a; a = a->next) count++;
    size_t size = 16;
    while (size < 2 * count) size *= 2;
    slots.assign(size, SLOT{0, nullptr});
    for (ACTIVE* a = first; a; a = a->next) {
        uint32_t hash = folded_hash(a->group);
        SLOT& s = slot_of(a->group, hash);
        if (!s.group) s = SLOT{hash, a}; // a later group of the same name is never found
    }
}

void clear_group_table() {
    std::vector<SLOT>().swap(slots);
}

// The first group of the active list whose name equals name, letter case
// ignored; none when there is no such group (or no list).
ACTIVE* find_group(const char* name) {
    if (slots.empty()) return nullptr;
    uint32_t hash = folded_hash(name);
    return slot_of(name, hash).group;
}
