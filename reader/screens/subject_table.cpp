#include "subject_table.h"

#include "newsstore/newsstore.h"

#include <cstring>

namespace wrenrd {

namespace {

// The table starts with a slot for every article (up to a limit): half
// full at one thread to every two articles, so that a group of the usual
// sort is threaded without the table growing.
constexpr uint32_t FIRST_SIZE = 1024;
constexpr uint32_t BIGGEST_FIRST_SIZE = 65536;

constexpr uint64_t ONES = 0x0101010101010101ull;

// Eight bytes at once with A to Z turned into a to z; every other byte,
// those of 128 and above included, stays.
uint64_t fold_word(uint64_t w) {
    uint64_t low = w & (0x7f * ONES);
    uint64_t from_a = low + (0x80 - 'A') * ONES;     // top bit set where low >= 'A'
    uint64_t past_z = low + (0x80 - 'Z' - 1) * ONES; // top bit set where low > 'Z'
    uint64_t upper = from_a & ~past_z & ~w & (0x80 * ONES);
    return w | (upper >> 2);
}

uint64_t load(const char* p, size_t n) {
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    return fold_word(w);
}

// Both halves of the 128-bit product.
uint64_t mix(uint64_t a, uint64_t b) {
    unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

constexpr uint64_t K0 = 0xa0761d6478bd642full, K1 = 0xe7037ed1a0b428dbull;

// The hash of the folded subject, sixteen bytes to a step. The last step
// takes the last sixteen bytes (over the ones before when they overlap),
// so that every load is a whole word.
uint32_t folded_hash(const char* subject, size_t n) {
    uint64_t h = n * K0;
    uint64_t a, b;
    if (n >= 16) {
        const char* p = subject;
        for (size_t left = n; left > 16; left -= 16, p += 16)
            h = mix(load(p, 8) ^ h, load(p + 8, 8) ^ K1);
        a = load(subject + n - 16, 8);
        b = load(subject + n - 8, 8);
    } else if (n >= 8) {
        a = load(subject, 8);
        b = load(subject + n - 8, 8);
    } else {
        a = load(subject, n);
        b = 0;
    }
    h = mix(a ^ h, b ^ K1);
    return static_cast<uint32_t>(mix(h, K0 ^ n));
}

// Replies mostly repeat a subject exactly; other letter cases are rarer.
bool same_subject(const SUBJECT_ENTRY& entry, const char* subject, size_t length) {
    const char* known = entry.thread->subject;
    return entry.length == length && (std::memcmp(known, subject, length) == 0 ||
                                      text_compare_nocase_n(known, subject, length) == 0);
}

template <typename T> T* new_array(uint32_t count) {
    size_t bytes = sizeof(T) * count;
    T* items = static_cast<T*>(xmalloc(bytes));
    std::memset(items, 0, bytes);
    return items;
}

SUBJECT_SLOT* free_slot(SUBJECT_TABLE* table, uint32_t hash) {
    uint32_t mask = table->size - 1;
    uint32_t i = hash & mask;
    while (table->slots[i].entry) i = (i + 1) & mask;
    return &table->slots[i];
}

// Doubles the table when it is half full, so a search always meets a free slot soon.
void grow(SUBJECT_TABLE* table) {
    SUBJECT_SLOT* old = table->slots;
    uint32_t old_size = table->size;
    table->size *= 2;
    table->slots = new_array<SUBJECT_SLOT>(table->size);
    for (uint32_t i = 0; i < old_size; i++)
        if (old[i].entry) *free_slot(table, old[i].hash) = old[i];
    xfree(old);
}

SUBJECT_ENTRY* new_entry(SUBJECT_TABLE* table) {
    if (table->used == table->room) {
        SUBJECT_ENTRY* old = table->entries;
        table->room *= 2;
        table->entries = new_array<SUBJECT_ENTRY>(table->room);
        std::memcpy(table->entries, old, sizeof(SUBJECT_ENTRY) * table->used);
        xfree(old);
    }
    return &table->entries[table->used++];
}

} // namespace

uint32_t subject_hash(const char* subject, size_t n) {
    return folded_hash(subject, n);
}

void subject_table_open(SUBJECT_TABLE* table, int32_t articles) {
    table->size = FIRST_SIZE;
    while (table->size < static_cast<uint32_t>(articles) && table->size < BIGGEST_FIRST_SIZE)
        table->size *= 2;
    table->used = 0;
    table->slots = new_array<SUBJECT_SLOT>(table->size);
    table->room = table->size / 2;
    table->entries = new_array<SUBJECT_ENTRY>(table->room);
}

void subject_table_close(SUBJECT_TABLE* table) {
    xfree(table->slots);
    xfree(table->entries);
    *table = SUBJECT_TABLE{};
}

SUBJECT_ENTRY* subject_entry(SUBJECT_TABLE* table, const char* subject, size_t length) {
    uint32_t hash = folded_hash(subject, length);
    uint32_t mask = table->size - 1;
    for (uint32_t i = hash & mask; table->slots[i].entry; i = (i + 1) & mask) {
        const SUBJECT_SLOT& slot = table->slots[i];
        SUBJECT_ENTRY* entry = &table->entries[slot.entry - 1];
        if (slot.hash == hash && same_subject(*entry, subject, length)) return entry;
    }
    if (2 * (table->used + 1) > table->size) grow(table);
    SUBJECT_SLOT* slot = free_slot(table, hash);
    SUBJECT_ENTRY* entry = new_entry(table);
    entry->length = length;
    slot->hash = hash;
    slot->entry = table->used;
    return entry;
}

} // namespace wrenrd
