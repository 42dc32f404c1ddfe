// The packings of compressed batches, by their magic bytes, and the
// program that unpacks each: one table, so that a new packing is a line.
#pragma once

#include <cstddef>

struct PACKING {
    const char* name;
    unsigned char magic[2];
    const char* tool;   // installed beside the unpackers
    const char* option; // "decompress the file NAME.z into NAME"
};

inline constexpr PACKING PACKINGS[] = {
    {"LZW", {0x1F, 0x9D}, "compress", "-d"},
    {"gzip", {0x1F, 0x8B}, "compress", "-d"},
};

// The packing whose magic bytes begin the data; none when no packing's do.
const PACKING* packing_of(const char* bytes, size_t n);
