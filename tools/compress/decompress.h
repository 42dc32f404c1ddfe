// The decoders behind the stand-in "compress -d": the LZW ".Z" format of
// compress(1) and gzip. Each takes the whole compressed data and appends
// the decompressed bytes to out.
#pragma once

#include <string>
#include <vector>

enum class UNPACKED {
    WHOLE,     // the data decompressed to its end
    CUT_SHORT, // the data ends before its compressed stream does: out holds what it gave
    CORRUPT,   // the data is not valid
};

// LZW data has no end mark: data cut short decompresses as far as it goes.
UNPACKED lzw_decompress(const std::vector<unsigned char>& in, std::string& out);
UNPACKED gzip_decompress(const std::vector<unsigned char>& in, std::string& out);

enum class PACKING { LZW, GZIP, UNKNOWN };
PACKING packing_of(const std::vector<unsigned char>& in);
