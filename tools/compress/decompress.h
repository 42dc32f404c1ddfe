// The decoders behind the stand-in "compress -d": the LZW ".Z" format of
// compress(1) and gzip. Each takes the whole compressed data and appends
// the decompressed bytes to out; false when the data is not valid.
#pragma once

#include <string>
#include <vector>

bool lzw_decompress(const std::vector<unsigned char>& in, std::string& out);
bool gzip_decompress(const std::vector<unsigned char>& in, std::string& out);

enum class PACKING { LZW, GZIP, UNKNOWN };
PACKING packing_of(const std::vector<unsigned char>& in);
