// The hash table over the in-memory history index: for each hash the first
// entry (in file order) that carries it, found in constant time.
#pragma once

#include "newsstore/newsstore.h"

#include <vector>

class HIST_TABLE {
  public:
    // Adds the entry unless an earlier entry has the same hash.
    void add(HIST_LIST* entry);
    HIST_LIST* find(int32_t mid) const;
    void clear();

  private:
    size_t slot_of(int32_t mid) const;
    void grow();

    std::vector<HIST_LIST*> slots_;
    size_t used_ = 0;
};
