// The threads of a group being loaded, found by subject: a hash table on
// the subject folded to lower case (letters A to Z only), so that each
// index line finds its thread without walking the list. It also keeps each
// thread's last article, where the next one is appended.
#pragma once

#include "reader/reader.h"

#include <cstddef>
#include <cstdint>

struct SUBJECT_SLOT {
    THREAD* thread;  // none: the slot is free
    ART_ENTRY* tail; // the thread's last article
    uint32_t hash;
};

struct SUBJECT_TABLE {
    SUBJECT_SLOT* slots;
    uint32_t size; // a power of two
    uint32_t used;
};

void subject_table_open(SUBJECT_TABLE* table);
void subject_table_close(SUBJECT_TABLE* table);

// The slot of the thread whose subject equals subject (of length
// characters) without regard to the case of A to Z; a free slot (thread
// none) when there is none yet, which the caller fills at once.
SUBJECT_SLOT* subject_slot(SUBJECT_TABLE* table, const char* subject, size_t length);
