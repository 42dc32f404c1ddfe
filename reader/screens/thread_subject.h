// The thread subject of an index line's subject field: decoded (encoded
// words; text that is no UTF-8 in the Charset setting's character set),
// then normalised. Loading a group asks for every article's, and replies
// repeat the subject of their thread: each raw subject is decoded once.
#pragma once

#include "thread_blocks.h"

#include <cstddef>
#include <cstdint>

namespace wrenrd {

// A raw subject decoded already and the thread subject made of it, both
// kept in the decoder's blocks.
struct DECODED_SUBJECT {
    uint32_t hash; // of the raw subject
    uint32_t raw_length;
    uint32_t subject_length;
    const char* raw; // the thread subject follows it, behind its zero byte
};

struct SUBJECT_DECODER {
    DECODED_SUBJECT* slots; // raw none: a free slot
    uint32_t size;          // a power of two
    uint32_t used;
    RECORD_BLOCKS texts;
};

void subject_decoder_open(SUBJECT_DECODER* decoder);
void subject_decoder_close(SUBJECT_DECODER* decoder);

// The thread subject of the field (n bytes, a zero byte behind them) into
// out (SUBJECT_SIZE bytes); its length.
size_t thread_subject(SUBJECT_DECODER* decoder, char* out, const char* field, size_t n);

} // namespace wrenrd
