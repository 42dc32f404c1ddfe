/*
 * Looks up history entries by 32-bit hash with linear probing, keeping the table at most half full
 * so that a search for an absent hash meets an empty slot.
 */
#include "history_index.h"

namespace {
constexpr size_t FIRST_SIZE = 1024;
}

size_t HIST_TABLE::slot_of(int32_t mid) const {
    uint64_t h = static_cast<uint32_t>(mid) * 0x9E3779B97F4A7C15ull;
    // The mask wraps correctly only while the size is a power of two.
    return static_cast<size_t>(h >> 32) & (slots_.size() - 1);
}

void HIST_TABLE::grow() {
    std::vector<HIST_LIST*> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? FIRST_SIZE : old.size() * 2, nullptr);
    used_ = 0;
    for (HIST_LIST* e : old)
        if (e) add(e);
}

void HIST_TABLE::add(HIST_LIST* entry) {
    // With 1024 slots, the 513th entry triggers doubling: (512 + 1) * 2 exceeds 1024.
    if ((used_ + 1) * 2 > slots_.size()) grow();
    size_t i = slot_of(entry->mid);
    for (; slots_[i]; i = (i + 1) & (slots_.size() - 1))
        if (slots_[i]->mid == entry->mid) return; // the first record with a hash wins
    slots_[i] = entry;
    used_++;
}

HIST_LIST* HIST_TABLE::find(int32_t mid) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = slot_of(mid); slots_[i]; i = (i + 1) & (slots_.size() - 1))
        if (slots_[i]->mid == mid) return slots_[i];
    return nullptr;
}

void HIST_TABLE::clear() {
    // The swap releases the slots' memory; the entries themselves are not freed.
    std::vector<HIST_LIST*>().swap(slots_);
    used_ = 0;
}
