#include "subject_table.h"

#include <cstring>

namespace {

constexpr uint32_t FIRST_SIZE = 1024;

unsigned char fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

uint32_t subject_hash(const char* subject) {
    uint32_t h = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(subject); *p; p++)
        h = (h ^ fold(*p)) * 16777619u;
    return h;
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

SUBJECT_SLOT* subject_slot(SUBJECT_TABLE* table, const char* subject) {
    uint32_t hash = subject_hash(subject);
    uint32_t mask = table->size - 1;
    for (uint32_t i = hash & mask; table->slots[i].thread; i = (i + 1) & mask) {
        SUBJECT_SLOT* slot = &table->slots[i];
        if (slot->hash == hash && text_compare_nocase(slot->thread->subject, subject) == 0)
            return slot;
    }
    if (2 * (table->used + 1) > table->size) grow(table);
    table->used++;
    SUBJECT_SLOT* slot = free_slot(table, hash);
    slot->hash = hash;
    return slot;
}
