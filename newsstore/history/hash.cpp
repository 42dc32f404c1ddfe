// The Message-ID hash of the history index.
#include "newsstore/newsstore.h"

namespace {
uint32_t seed = 0;
}

// The next value of the pseudo-random sequence: seed x 16807, modulo 2^31.
int32_t xrand() {
    seed = (seed * 16807u) & 0x7FFFFFFFu;
    return static_cast<int32_t>(seed);
}

// A hash from 1 to 2147483647 of the bytes of key, as they are.
int32_t hash_key(int32_t s, const char* key) {
    seed = static_cast<uint32_t>(s);
    uint32_t sum = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; p++) {
        uint32_t r = static_cast<uint32_t>(xrand());
        uint32_t m = *p < 128 ? 65280u + *p : 65024u + *p;
        sum += m * r;
    }
    sum &= 0x7FFFFFFFu;
    return sum ? static_cast<int32_t>(sum) : 1;
}

int32_t hash_msg_id(const char* msg_id) {
    return hash_key(hash_key(26, msg_id), msg_id);
}
