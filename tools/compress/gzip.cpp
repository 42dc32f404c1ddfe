// gzip data, one member or several back to back.
#include "tools/compress/decompress.h"

#include <zlib.h>

UNPACKED gzip_decompress(const std::vector<unsigned char>& in, std::string& out) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) return UNPACKED::CORRUPT;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    char chunk[65536];
    int rc = Z_OK;
    bool cut_short = false;
    while (rc != Z_STREAM_END || zs.avail_in > 0) {
        if (rc == Z_STREAM_END && inflateReset(&zs) != Z_OK) break;
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - zs.avail_out);
        // all the data taken and room left: the stream wants more than there is
        cut_short = (rc == Z_OK || rc == Z_BUF_ERROR) && zs.avail_in == 0 && zs.avail_out != 0;
        if (cut_short || (rc != Z_OK && rc != Z_STREAM_END)) break;
    }
    inflateEnd(&zs);
    if (cut_short) return UNPACKED::CUT_SHORT;
    return rc == Z_STREAM_END && zs.avail_in == 0 ? UNPACKED::WHOLE : UNPACKED::CORRUPT;
}
