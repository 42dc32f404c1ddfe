// compress: the stand-in for the decompressing side of the UUCP package's
// compress. "compress -d NAME.z" decompresses LZW ".Z" data or gzip data
// from NAME.z into NAME and leaves NAME.z as it is; "-c" writes to standard
// output instead. Exit codes: 0 when the data decompressed to its end; 1
// for data that is not compressed or not valid (nothing is written); 2
// for a bad command line; 3 for data that ends before its compressed
// stream does (what it held is written); 4 when a file cannot be read or
// written (the system's fault, not the data's).
#include "tools/compress/decompress.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int NOT_VALID = 1, BAD_COMMAND = 2, CUT_SHORT = 3, NO_FILE = 4;

int usage() {
    std::fprintf(stderr, "usage: compress -d [-c] NAME.z\n");
    return BAD_COMMAND;
}

bool read_all(const char* path, std::vector<unsigned char>& data) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    unsigned char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool write_all(const std::string& path, const std::string& data) {
    FILE* f = path.empty() ? stdout : std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    if (f == stdout) return std::fflush(f) == 0 && ok;
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::remove(path.c_str());
    return ok;
}

std::string output_name(const std::string& input) {
    size_t n = input.size();
    if (n > 2 && input[n - 2] == '.' && (input[n - 1] == 'z' || input[n - 1] == 'Z'))
        return input.substr(0, n - 2);
    return input + ".out";
}

} // namespace

int main(int argc, char** argv) {
    bool decompress = false, to_stdout = false;
    const char* input = nullptr;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-d") == 0)
            decompress = true;
        else if (std::strcmp(argv[i], "-c") == 0)
            to_stdout = true;
        else if (std::strcmp(argv[i], "-dc") == 0 || std::strcmp(argv[i], "-cd") == 0)
            decompress = to_stdout = true;
        else if (argv[i][0] == '-')
            return usage();
        else if (!input)
            input = argv[i];
        else
            return usage();
    }
    if (!decompress || !input) return usage();

    std::vector<unsigned char> data;
    if (!read_all(input, data)) {
        std::fprintf(stderr, "compress: %s: %s\n", input, std::strerror(errno));
        return NO_FILE;
    }
    std::string out;
    UNPACKED result = UNPACKED::CORRUPT;
    switch (packing_of(data)) {
    case PACKING::LZW:
        result = lzw_decompress(data, out);
        break;
    case PACKING::GZIP:
        result = gzip_decompress(data, out);
        break;
    case PACKING::UNKNOWN:
        break;
    }
    if (result == UNPACKED::CORRUPT) {
        std::fprintf(stderr, "compress: %s: not in compressed format or corrupt\n", input);
        return NOT_VALID;
    }
    std::string target = to_stdout ? "" : output_name(input);
    if (!write_all(target, out)) {
        std::fprintf(stderr, "compress: cannot write %s\n",
                     to_stdout ? "standard output" : target.c_str());
        return NO_FILE;
    }
    if (result == UNPACKED::CUT_SHORT) {
        std::fprintf(stderr, "compress: %s: unexpected end of data\n", input);
        return CUT_SHORT;
    }
    return 0;
}
