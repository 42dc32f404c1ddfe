// Reading the composition and data files piece by piece.
#include "posting.h"

namespace wrenrd {

size_t read_piece(PFILE* f, char* piece, size_t max) {
    size_t n = 0;
    while (n < max) {
        int c = pf_getc(f);
        if (c < 0) break;
        piece[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    return n;
}

} // namespace wrenrd
