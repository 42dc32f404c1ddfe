// Reading the decompressed batch: chunks of InBuff, and lines out of them.
#include "karto/karto.h"

#include "platform/dos_path.h"

#include <cerrno>
#include <cstring>

// Reads the next chunk of the batch into InBuff; buflen 0 at its end.
void getchunk() {
    size_t got = pf_read(InBuff, CHUNK, temp_file);
    if (got == 0 && pf_error(temp_file))
        errormsgf("reading from uncompressed bacth file - errno %d (%s)", errno,
                  host_path(my_stuff.temp_name).c_str());
    buflen = static_cast<uint16_t>(got);
    InPtr = InBuff;
}

namespace {

// Behind a piece of LINE_PIECE characters: a line feed that follows at
// once ends the line, so a line of exactly that length stays one line.
// False when the line goes on.
bool step_over_line_feed() {
    if (InPtr == InBuff + buflen) getchunk();
    if (!buflen || *InPtr != '\n') return false;
    InPtr++;
    return true;
}

} // namespace

// Gives the next line in str, ended by one line feed and a zero byte, and
// its length with the line feed; 0 at the end of the batch. Text after the
// last line feed is a line too (the batch's last article ends there), and
// gets its line feed here. A longer line comes in pieces of LINE_PIECE
// characters, each with a line feed of its own (line_cut tells).
int getstring(char* str) {
    line_cut = false;
    if (buflen == 0) return 0;
    size_t n = 0;
    for (;;) {
        if (InPtr == InBuff + buflen) {
            getchunk();
            if (buflen == 0) {
                if (n == 0) return 0;
                break;
            }
        }
        size_t look = static_cast<size_t>(InBuff + buflen - InPtr);
        if (look > LINE_PIECE - n) look = LINE_PIECE - n;
        const char* nl = static_cast<const char*>(std::memchr(InPtr, '\n', look));
        size_t take = nl ? static_cast<size_t>(nl - InPtr) : look;
        std::memcpy(str + n, InPtr, take);
        n += take;
        InPtr += take;
        if (nl) {
            InPtr++;
            break;
        }
        if (n == LINE_PIECE) {
            line_cut = !step_over_line_feed();
            break;
        }
    }
    str[n++] = '\n';
    str[n] = 0;
    return static_cast<int>(n);
}

// Whether the line is an rnews line: it begins with "#! rnews". A line
// that holds the marker further on (an article that quotes it,
// "> #! rnews 1234") is the article's own text.
bool has_delim(const char* line, size_t length) {
    constexpr size_t DELIM_LEN = 8;
    return length >= DELIM_LEN && std::memcmp(line, delim, DELIM_LEN) == 0;
}

// Whether the line holds "#! rnews" anywhere: before the first article no
// text can quote it, so the first article is found also behind bytes that
// stand in front of its marker.
bool holds_delim(const char* line, size_t length) {
    constexpr size_t DELIM_LEN = 8;
    const char* end = line + length;
    for (const char* p = line; end - p >= static_cast<long>(DELIM_LEN); p++) {
        p = static_cast<const char*>(
            std::memchr(p, '#', static_cast<size_t>(end - p) - DELIM_LEN + 1));
        if (!p) return false;
        if (std::memcmp(p, delim, DELIM_LEN) == 0) return true;
    }
    return false;
}
