// Finding a group of the active list by name: a hash table over the names
// folded to lower case (ASCII letters only, as text_compare_nocase folds
// them), open addressing, each slot with the hash and the folded name.
// karto looks up every name of every article's Newsgroups line here.
#include "group_table.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Names as long as a group's field or longer are never found: a longer one
// can equal no name of the list.
constexpr size_t LONGEST_NAME = sizeof(ACTIVE::group) - 1;

struct SLOT {
    uint64_t hash = 0;
    ACTIVE* group = nullptr; // none: the slot is free
    std::string folded;
};

std::vector<SLOT> slots; // a power of two, at most half of them used

// A name folded to lower case into key, zero bytes behind it up to the
// next multiple of eight.
struct KEY {
    char text[LONGEST_NAME + 1 + 8];
    size_t length;
    uint64_t hash;
};

// False for a name too long to be found.
bool make_key(const char* name, KEY* key) {
    size_t length = strnlen(name, LONGEST_NAME + 1);
    if (length > LONGEST_NAME) return false;
    for (size_t i = 0; i < length; i++) {
        char c = name[i];
        key->text[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    std::memset(key->text + length, 0, 8);
    uint64_t h = length * 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < length; i += 8) {
        uint64_t word;
        std::memcpy(&word, key->text + i, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    key->length = length;
    key->hash = h;
    return true;
}

// The slot that holds the group of the key, or the free slot where it
// would go.
SLOT& slot_of(const KEY& key) {
    size_t mask = slots.size() - 1;
    size_t i = static_cast<size_t>(key.hash) & mask;
    while (slots[i].group && (slots[i].hash != key.hash || slots[i].folded.size() != key.length ||
                              std::memcmp(slots[i].folded.data(), key.text, key.length) != 0))
        i = (i + 1) & mask;
    return slots[i];
}

} // namespace

void build_group_table(ACTIVE* first) {
    size_t count = 0;
    for (ACTIVE* a = first; a; a = a->next) count++;
    size_t size = 16;
    while (size < 2 * count) size *= 2;
    slots.assign(size, SLOT{});
    KEY key;
    for (ACTIVE* a = first; a; a = a->next) {
        if (!make_key(a->group, &key)) continue;
        SLOT& s = slot_of(key);
        if (s.group) continue; // a later group of the same name is never found
        s.hash = key.hash;
        s.group = a;
        s.folded.assign(key.text, key.length);
    }
}

void clear_group_table() {
    std::vector<SLOT>().swap(slots);
}

// The first group of the active list whose name equals name, letter case
// ignored; none when there is no such group (or no list).
ACTIVE* find_group(const char* name) {
    KEY key;
    if (slots.empty() || !make_key(name, &key)) return nullptr;
    return slot_of(key).group;
}
