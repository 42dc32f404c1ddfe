// The threads of a group being loaded, found by subject: a hash table on
// the subject folded to lower case (letters A to Z only), so that each
// index line finds its thread without walking the list. It also keeps each
// thread's last article, where the next one is appended.
#pragma once

#include "screens.h"

#include <cstddef>
#include <cstdint>

namespace wrenrd {

// A thread the table knows.
struct SUBJECT_ENTRY {
    THREAD* thread;  // none: just made, for the caller to fill
    ART_ENTRY* tail; // the thread's last article
    size_t length;   // of the thread's subject
};

// A slot of the table: small, so that the slots of the threads in use
// stay in the cache.
struct SUBJECT_SLOT {
    uint32_t hash;
    uint32_t entry; // 1 + the entry's position; 0: the slot is free
};

struct SUBJECT_TABLE {
    SUBJECT_SLOT* slots;
    uint32_t size; // a power of two
    uint32_t used;
    SUBJECT_ENTRY* entries; // in the order the threads were made
    uint32_t room;
};

// A table for the threads of a group of that many articles.
void subject_table_open(SUBJECT_TABLE* table, int32_t articles);
void subject_table_close(SUBJECT_TABLE* table);

// The hash of a subject folded to lower case (letters A to Z only).
uint32_t subject_hash(const char* subject, size_t n);

// The entry of the thread whose subject equals subject (of length
// characters) without regard to the case of A to Z; a new entry (thread
// none) when there is none yet, which the caller fills at once.
SUBJECT_ENTRY* subject_entry(SUBJECT_TABLE* table, const char* subject, size_t length);

// The normalised subject of an index line's subject field into out
// (SUBJECT_SIZE bytes), as clean_subject makes it of a copy of the field;
// its length.
size_t normalise_subject(char* out, const char* field);

} // namespace wrenrd
