// The records of a thread list that load_threads builds, taken from blocks
// of memory (through xmalloc) instead of one allocation each. The records
// stay plain linked records; the list's blocks are known by its first
// thread, so that free_threads can give them back whole.
#pragma once

#include "screens.h"

#include <cstddef>

namespace wrenrd {

struct RECORD_BLOCK;

struct RECORD_BLOCKS {
    RECORD_BLOCK* blocks; // the newest first
    char* free;           // the unused part of the newest block
    size_t room;
};

// Room for one record of size bytes.
void* take_record(RECORD_BLOCKS* b, size_t size);

// Frees blocks that hold no list.
void free_blocks(RECORD_BLOCKS* b);

// The blocks now hold the list that begins with first.
void keep_record_blocks(RECORD_BLOCKS* b, THREAD* first);

// Frees the blocks of the list that begins with first; false when its
// records were not taken from blocks.
bool free_record_blocks(THREAD* first);

// Room for size bytes more in the blocks of the list that begins with
// first; none when its records were not taken from blocks.
void* take_list_record(THREAD* first, size_t size);

} // namespace wrenrd
