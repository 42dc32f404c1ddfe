// The forms of a batch file as feeds send them, told by its first bytes:
// compressed data, behind one "#! NAME" line that names the program that
// unpacks it ("#! cunbatch", "#! gunbatch", "#! czadaror") or from its
// first byte; or rnews text as it is. The packing is told by the data's
// own magic bytes, whatever the line says.
#include "newsstore/batch/packings.h"
#include "newsstore/newsstore.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char RNEWS[] = "#! rnews";
constexpr char HEADER_START[] = "#! ";
constexpr char CZADAROR[] = "#! czadaror";
constexpr size_t CZADAROR_LINE = 12; // the line and whatever single character ends it

bool begins_with(const char* bytes, size_t n, const char* text) {
    size_t k = std::strlen(text);
    return n >= k && std::memcmp(bytes, text, k) == 0;
}

// The length of a "#! NAME" line at the start, line end included; 0 when
// the bytes do not begin with one. The name is one word of visible
// characters; a "#! czadaror" line (any letter case) is 12 bytes whatever
// ends it.
size_t header_line_length(const char* bytes, size_t n) {
    if (n >= CZADAROR_LINE && text_compare_nocase_n(bytes, CZADAROR, sizeof CZADAROR - 1) == 0)
        return CZADAROR_LINE;
    if (!begins_with(bytes, n, HEADER_START)) return 0;
    size_t i = sizeof HEADER_START - 1;
    size_t name = i;
    while (i < n && bytes[i] > ' ' && bytes[i] < 127) i++;
    if (i == name) return 0;
    if (i < n && bytes[i] == '\r') i++;
    return i < n && bytes[i] == '\n' ? i + 1 : 0;
}

} // namespace

const PACKING* packing_of(const char* bytes, size_t n) {
    for (const PACKING& p : PACKINGS)
        if (n >= sizeof p.magic && std::memcmp(bytes, p.magic, sizeof p.magic) == 0) return &p;
    return nullptr;
}

BATCH_HEAD batch_head(const char* bytes, size_t n) {
    BATCH_HEAD head;
    if (begins_with(bytes, n, RNEWS)) {
        head.form = BATCH_FORM::PLAIN;
        return head;
    }
    size_t start = header_line_length(bytes, n);
    if (const PACKING* p = packing_of(bytes + start, n - start)) {
        head.form = BATCH_FORM::PACKED;
        head.data_start = start;
        head.packing = p->name;
    }
    return head;
}

std::string shown_bytes(const char* bytes, size_t n) {
    constexpr size_t SHOWN = 16;
    std::string shown;
    for (size_t i = 0; i < n && i < SHOWN; i++) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= ' ' && c < 127 && c != '\\') {
            shown += static_cast<char>(c);
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        shown += hex;
    }
    if (n > SHOWN) shown += "...";
    return shown;
}
