// Reading the decompressed batch in pieces of at most 510 bytes: a line
// longer than that comes in several pieces, of which only the first starts
// the line.
#include "pieces.h"

namespace zadaror {

bool read_piece(PIECE_READER& reader, PIECE& piece) {
    piece.line_start = reader.at_line_start;
    piece.start = reader.position;
    piece.length = 0;
    int c;
    while (piece.length < PIECE_MAX && (c = pf_getc(reader.file)) != -1) {
        piece.text[piece.length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    piece.text[piece.length] = 0;
    reader.position += static_cast<long>(piece.length);
    reader.at_line_start = piece.length > 0 && piece.text[piece.length - 1] == '\n';
    return piece.length > 0;
}

} // namespace zadaror
