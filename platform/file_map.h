// A file's bytes mapped into memory for reading. A program that goes
// through a big file once then finds the bytes where the system keeps
// them, instead of having each one copied into a buffer of its own first.
#pragma once

#include "file.h"

#include <cstddef>

struct FILE_MAP {
    const char* bytes; // none for an empty file
    size_t size;
};

// Maps the whole of the file that f is open on, read-only; false when it
// cannot be mapped, and the caller reads it as usual. The file must keep
// its length while it is mapped (nothing else writes it meanwhile).
bool pf_map(PFILE* f, FILE_MAP* map);
void pf_unmap(FILE_MAP* map);
