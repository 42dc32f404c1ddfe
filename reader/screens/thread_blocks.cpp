/*
 * Carves records one after another out of 64 KB blocks, so that no record is freed alone. Blocks
 * are filled through take_record, then either dropped with free_blocks or handed to
 * keep_record_blocks, which enters them in lists under the first thread. From then on
 * take_list_record and free_record_blocks find them by that pointer.
 */
#include "thread_blocks.h"

#include "screens.h"

#include "newsstore/newsstore.h"

namespace wrenrd {

namespace {

constexpr size_t BLOCK_SIZE = 65536;
constexpr size_t RECORD_ALIGN = alignof(THREAD) > alignof(ART_ENTRY) ? alignof(THREAD)
                                                                     : alignof(ART_ENTRY);

struct LIST_BLOCKS {
    THREAD* first;
    RECORD_BLOCKS records;
    LIST_BLOCKS* next;
};

// The lists built from blocks that are not freed yet (one while a group is open).
LIST_BLOCKS* lists = nullptr;

} // namespace

struct RECORD_BLOCK {
    RECORD_BLOCK* next;
};

void* take_record(RECORD_BLOCKS* b, size_t size) {
    // Rounded up so that the next record starts aligned too: at an alignment of 8, 13 bytes take
    // 16. The result must fit a block less its header.
    size = (size + RECORD_ALIGN - 1) & ~(RECORD_ALIGN - 1);
    if (b->room < size) {
        RECORD_BLOCK* block = static_cast<RECORD_BLOCK*>(xmalloc(BLOCK_SIZE));
        block->next = b->blocks;
        b->blocks = block;
        b->free = reinterpret_cast<char*>(block) + sizeof(RECORD_BLOCK);
        b->room = BLOCK_SIZE - sizeof(RECORD_BLOCK);
    }
    void* record = b->free;
    b->free += size;
    b->room -= size;
    return record;
}

void free_blocks(RECORD_BLOCKS* b) {
    for (RECORD_BLOCK* block = b->blocks; block;) {
        RECORD_BLOCK* next = block->next;
        xfree(block);
        block = next;
    }
    *b = RECORD_BLOCKS{};
}

void keep_record_blocks(RECORD_BLOCKS* b, THREAD* first) {
    if (!b->blocks) return;
    // Ownership moves to the entry; b is emptied below, so a later free_blocks on it leaves the
    // list alone.
    LIST_BLOCKS* list = static_cast<LIST_BLOCKS*>(xmalloc(sizeof(LIST_BLOCKS)));
    *list = LIST_BLOCKS{first, *b, lists};
    lists = list;
    *b = RECORD_BLOCKS{};
}

bool free_record_blocks(THREAD* first) {
    // Walks the links themselves, so the head and later entries are unlinked alike.
    for (LIST_BLOCKS** at = &lists; *at; at = &(*at)->next) {
        LIST_BLOCKS* list = *at;
        if (list->first != first) continue;
        free_blocks(&list->records);
        *at = list->next;
        xfree(list);
        return true;
    }
    return false;
}

void* take_list_record(THREAD* first, size_t size) {
    for (LIST_BLOCKS* list = lists; list; list = list->next)
        if (list->first == first) return take_record(&list->records, size);
    return nullptr;
}

} // namespace wrenrd
