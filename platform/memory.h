// The heap.
#pragma once

#include <cstddef>

// Allocates n bytes; nullptr when no memory is left.
void* plat_alloc(size_t n);
void plat_free(void* p);

// The memory still free for allocation, in bytes: what the system reports
// as available.
unsigned long long plat_free_memory();
