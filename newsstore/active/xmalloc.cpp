// The allocation of the library and the reader.
#include "newsstore/newsstore.h"

#include "platform/fatal.h"
#include "platform/memory.h"

// Returns size bytes of new memory; never returns none: when memory is
// exhausted the program ends with its message and exit code 1.
void* xmalloc(size_t size) {
    void* p = plat_alloc(size);
    if (!p) fatal_exit(1, "\n\nSORRY - NO MEMORY LEFT \n");
    return p;
}

void xfree(void* p) {
    plat_free(p);
}
