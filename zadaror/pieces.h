// The decompressed batch as a run of pieces of lines.
#pragma once

#include "platform/file.h"

#include <cstddef>

namespace zadaror {

inline constexpr size_t PIECE_MAX = 510;

struct PIECE {
    char text[PIECE_MAX + 1]; // the bytes, then a zero byte (the bytes may hold zeros too)
    size_t length;
    bool line_start; // the piece begins a line (else it goes on with the one before)
    long start;      // where it begins in the file
};

struct PIECE_READER {
    PFILE* file;
    bool at_line_start = true;
    long position = 0; // of the next byte
};

// The next piece: up to and including a line feed, at most PIECE_MAX bytes;
// false at the end of the file.
bool read_piece(PIECE_READER& reader, PIECE& piece);

} // namespace zadaror
