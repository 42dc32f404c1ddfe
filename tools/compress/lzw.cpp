// LZW ".Z" data: a 3-byte header (0x1F 0x9D, then the largest code width
// and the block-mode flag), then codes of 9 up to that many bits, packed
// low bit first in groups of eight codes. When the code width grows, and
// after a CLEAR code, the rest of the current group is padding.
#include "tools/compress/decompress.h"

#include <cstdint>

namespace {

// Turns codes back into bytes by rebuilding the encoder's string table while reading. A code gives
// a string, and while there is room a new entry is made from the string before it and this one's
// first byte. lzw_decompress keeps the table and the code width, and BIT_READER takes that width
// with every call, so a change of width must come at the same code as in the encoder. packing_of
// tells the caller which decoder fits.
constexpr int INIT_BITS = 9;
constexpr int CLEAR = 256;
constexpr int FIRST = 257;
constexpr unsigned char BLOCK_MODE = 0x80;
constexpr unsigned char BITS_MASK = 0x1F;

class BIT_READER {
  public:
    BIT_READER(const unsigned char* data, size_t size) : data_(data), bits_(size * 8) {}
    bool has(int n) const { return pos_ + static_cast<size_t>(n) <= bits_; }
    // Call only after has(n), as no bounds are checked here.
    unsigned read(int n) {
        unsigned code = 0;
        for (int i = 0; i < n; i++, pos_++) code |= ((data_[pos_ >> 3] >> (pos_ & 7)) & 1u) << i;
        return code;
    }
    // Skips to the end of the current group of eight n-bit codes.
    void end_group(int n) {
        // Groups are measured from start_, where the current width began. For n = 9 a group is 72
        // bits: after 257 codes 9 bits of one are used, so 63 are skipped.
        size_t group = static_cast<size_t>(n) * 8;
        size_t used = (pos_ - start_) % group;
        if (used) pos_ += group - used;
        start_ = pos_;
    }

  private:
    const unsigned char* data_;
    size_t bits_;
    size_t pos_ = 0;
    size_t start_ = 0;
};

} // namespace

UNPACKED lzw_decompress(const std::vector<unsigned char>& in, std::string& out) {
    if (in.size() < 3) return UNPACKED::CUT_SHORT;
    if (in[0] != 0x1F || in[1] != 0x9D) return UNPACKED::CORRUPT;
    int maxbits = in[2] & BITS_MASK;
    bool block_mode = (in[2] & BLOCK_MODE) != 0;
    // 16 is the upper limit because prefix holds codes in 16 bits.
    if (maxbits < INIT_BITS || maxbits > 16) return UNPACKED::CORRUPT;
    const unsigned maxmaxcode = 1u << maxbits;

    std::vector<uint16_t> prefix(maxmaxcode, 0);
    std::vector<unsigned char> suffix(maxmaxcode, 0);
    for (int c = 0; c < 256; c++) suffix[c] = static_cast<unsigned char>(c);
    std::string stack;

    BIT_READER bits(in.data() + 3, in.size() - 3);
    int n_bits = INIT_BITS;
    unsigned maxcode = (1u << n_bits) - 1;
    unsigned free_ent = block_mode ? FIRST : 256;
    int oldcode = -1;
    unsigned finchar = 0;

    for (;;) {
        if (free_ent > maxcode) {
            bits.end_group(n_bits);
            n_bits++;
            // With maxbits 16 the last bound is 65536, which free_ent never passes, so the width
            // stays at 16.
            maxcode = n_bits == maxbits ? maxmaxcode : (1u << n_bits) - 1;
        }
        if (!bits.has(n_bits)) break;
        unsigned code = bits.read(n_bits);
        if (oldcode == -1) {
            // There is no earlier string yet, so the first code must be a plain byte; even CLEAR
            // is refused.
            if (code >= 256) return UNPACKED::CORRUPT;
            finchar = code;
            oldcode = static_cast<int>(code);
            out += static_cast<char>(code);
            continue;
        }
        if (code == CLEAR && block_mode) {
            bits.end_group(n_bits);
            // One below FIRST, because the next code adds an entry for the string before the
            // CLEAR. It lands in slot 256, which is never looked up in block mode.
            free_ent = FIRST - 1;
            n_bits = INIT_BITS;
            maxcode = (1u << n_bits) - 1;
            continue;
        }
        unsigned incode = code;
        stack.clear();
        // The code may name the entry about to be made: its string is the previous one plus that
        // one's first byte. Codes 97, 257 in block mode give "a", then "aa".
        if (code >= free_ent) {
            if (code > free_ent) return UNPACKED::CORRUPT;
            stack += static_cast<char>(finchar);
            code = static_cast<unsigned>(oldcode);
        }
        while (code >= 256) {
            // The chain yields the last byte first, hence the reversed append below.
            stack += static_cast<char>(suffix[code]);
            code = prefix[code];
        }
        finchar = suffix[code];
        stack += static_cast<char>(finchar);
        out.append(stack.rbegin(), stack.rend());
        // A full table stays in use as it is until a CLEAR.
        if (free_ent < maxmaxcode) {
            prefix[free_ent] = static_cast<uint16_t>(oldcode);
            suffix[free_ent] = static_cast<unsigned char>(finchar);
            free_ent++;
        }
        oldcode = static_cast<int>(incode);
    }
    // Leftover bits too few for a code also end here, so a cut after the header goes unnoticed.
    return UNPACKED::WHOLE;
}

PACKING packing_of(const std::vector<unsigned char>& in) {
    if (in.size() >= 2 && in[0] == 0x1F && in[1] == 0x9D) return PACKING::LZW;
    if (in.size() >= 2 && in[0] == 0x1F && in[1] == 0x8B) return PACKING::GZIP;
    return PACKING::UNKNOWN;
}
