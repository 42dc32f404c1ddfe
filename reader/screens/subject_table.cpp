#include "subject_table.h"

#include <cstring>

namespace {

constexpr uint32_t FIRST_SIZE = 1024;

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

uint64_t mix(uint64_t h, uint64_t w) {
    h = (h ^ w) * 0x9e3779b97f4a7c15ull;
    return h ^ (h >> 29);
}

// The hash of the folded subject, a word at a time.
uint32_t subject_hash(const char* subject, size_t n) {
    uint64_t h = n;
    for (; n >= 8; n -= 8, subject += 8) {
        uint64_t w;
        std::memcpy(&w, subject, 8);
        h = mix(h, fold_word(w));
    }
    uint64_t tail = 0;
    std::memcpy(&tail, subject, n);
    h = mix(h, fold_word(tail));
    return static_cast<uint32_t>(h >> 32);
}

// Replies mostly repeat a subject exactly; other letter cases are rarer.
// A thread's subject is zero-filled to the end of its buffer.
bool same_subject(const char* a, const char* b, size_t length) {
    return std::memcmp(a, b, length + 1) == 0 || text_compare_nocase(a, b) == 0;
}

SUBJECT_SLOT* new_slots(uint32_t size) {
    size_t bytes = sizeof(SUBJECT_SLOT) * size;
    SUBJECT_SLOT* slots = static_cast<SUBJECT_SLOT*>(xmalloc(bytes));
    std::memset(slots, 0, bytes);
    return slots;
}

SUBJECT_SLOT* free_slot(SUBJECT_TABLE* table, uint32_t hash) {
    uint32_t mask = table->size - 1;
    uint32_t i = hash & mask;
    while (table->slots[i].thread) i = (i + 1) & mask;
    return &table->slots[i];
}

// Doubles the table when it is half full, so a search always meets a free slot soon.
void grow(SUBJECT_TABLE* table) {
    SUBJECT_SLOT* old = table->slots;
    uint32_t old_size = table->size;
    table->size *= 2;
    table->slots = new_slots(table->size);
    for (uint32_t i = 0; i < old_size; i++)
        if (old[i].thread) *free_slot(table, old[i].hash) = old[i];
    xfree(old);
}

} // namespace

void subject_table_open(SUBJECT_TABLE* table) {
    table->size = FIRST_SIZE;
    table->used = 0;
    table->slots = new_slots(table->size);
}

void subject_table_close(SUBJECT_TABLE* table) {
    xfree(table->slots);
    table->slots = nullptr;
    table->size = table->used = 0;
}

SUBJECT_SLOT* subject_slot(SUBJECT_TABLE* table, const char* subject, size_t length) {
    uint32_t hash = subject_hash(subject, length);
    uint32_t mask = table->size - 1;
    for (uint32_t i = hash & mask; table->slots[i].thread; i = (i + 1) & mask) {
        SUBJECT_SLOT* slot = &table->slots[i];
        if (slot->hash == hash && same_subject(slot->thread->subject, subject, length)) return slot;
    }
    if (2 * (table->used + 1) > table->size) grow(table);
    table->used++;
    SUBJECT_SLOT* slot = free_slot(table, hash);
    slot->hash = hash;
    return slot;
}
