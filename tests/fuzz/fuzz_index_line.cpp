// The index line: whatever a reader parses, the writer makes a line that a
// reader takes back whole.
#include "newsstore/newsstore.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, std::strlen(line.c_str()));
    if (line.size() > INDEX_LINE_MAX) line.resize(INDEX_LINE_MAX);
    INDEX_LINE parsed = parse_index_line(line.c_str());
    char out[INDEX_LINE_MAX + 1];
    int n = format_index_line(out, parsed.offset, parsed.number, parsed.stamp, parsed.subject);
    if (n < 0) return 0;
    if (n > INDEX_LINE_MAX || out[n - 1] != '\n' || std::strlen(out) != static_cast<size_t>(n))
        std::abort();
    INDEX_LINE again = parse_index_line(out);
    if (again.offset != parsed.offset || again.number != parsed.number) std::abort();
    if (parsed.stamp >= 0 && again.stamp != parsed.stamp) std::abort();
    return 0;
}
