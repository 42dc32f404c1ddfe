// Reading the batch's text: chunks of InBuff, lines out of them, and the
// lines of one article, which ends where its "#! rnews" count says when
// that count is right.
#include "karto/karto.h"

#include "platform/dos_path.h"

#include <cerrno>
#include <cstring>

namespace karto {

namespace {

long chunk_start = 0; // where InBuff begins in the text
long size_of_text = 0;

constexpr size_t DELIM_LEN = 8;

} // namespace

// A new text of size bytes, read from the start of temp_file.
void start_text(long size) {
    chunk_start = 0;
    size_of_text = size;
    input.buflen = 0;
    input.InPtr = input.InBuff;
}

// Reads the next chunk of the batch into InBuff; buflen 0 at its end.
void getchunk() {
    chunk_start += input.buflen;
    size_t got = pf_read(input.InBuff, CHUNK, input.temp_file);
    if (got == 0 && pf_error(input.temp_file))
        errormsgf("reading from uncompressed bacth file - errno %d (%s)", errno,
                  host_path(input.text_name.c_str()).c_str());
    input.buflen = static_cast<uint16_t>(got);
    input.InPtr = input.InBuff;
}

// Where the next unread byte lies in the text.
long text_position() {
    return chunk_start + (input.InPtr - input.InBuff);
}

long text_size() {
    return size_of_text;
}

namespace {

// Behind a piece of LINE_PIECE characters: a line feed that follows at
// once ends the line, so a line of exactly that length stays one line.
// False when the line goes on.
bool step_over_line_feed() {
    if (input.InPtr == input.InBuff + input.buflen) getchunk();
    if (!input.buflen || *input.InPtr != '\n') return false;
    input.InPtr++;
    return true;
}

} // namespace

// Gives the next line in str, ended by one line feed and a zero byte, and
// its length with the line feed; 0 at the end of the batch. Text after the
// last line feed is a line too (the batch's last article ends there), and
// gets its line feed here. A longer line comes in pieces of LINE_PIECE
// characters, each with a line feed of its own (line_cut tells).
int getstring(char* str) {
    input.line_cut = false;
    if (input.buflen == 0) return 0;
    size_t n = 0;
    for (;;) {
        if (input.InPtr == input.InBuff + input.buflen) {
            getchunk();
            if (input.buflen == 0) {
                if (n == 0) return 0;
                break;
            }
        }
        size_t look = static_cast<size_t>(input.InBuff + input.buflen - input.InPtr);
        if (look > LINE_PIECE - n) look = LINE_PIECE - n;
        const char* nl = static_cast<const char*>(std::memchr(input.InPtr, '\n', look));
        size_t take = nl ? static_cast<size_t>(nl - input.InPtr) : look;
        std::memcpy(str + n, input.InPtr, take);
        n += take;
        input.InPtr += take;
        if (nl) {
            input.InPtr++;
            break;
        }
        if (n == LINE_PIECE) {
            input.line_cut = !step_over_line_feed();
            break;
        }
    }
    str[n++] = '\n';
    str[n] = 0;
    return static_cast<int>(n);
}

namespace {

// The n bytes of the text at offset, from InBuff when they are there, else
// read where they are; false when the text has not that many.
bool text_at(long offset, char* out, size_t n) {
    if (offset < 0 || offset + static_cast<long>(n) > size_of_text) return false;
    if (offset >= chunk_start && offset + static_cast<long>(n) <= chunk_start + input.buflen) {
        std::memcpy(out, input.InBuff + (offset - chunk_start), n);
        return true;
    }
    long back = pf_tell(input.temp_file);
    bool got =
        pf_seek(input.temp_file, offset, PF_SEEK_SET) == 0 && pf_read(out, n, input.temp_file) == n;
    if (pf_seek(input.temp_file, back, PF_SEEK_SET) != 0)
        errormsgf("reading from uncompressed bacth file - errno %d (%s)", errno,
                  host_path(input.text_name.c_str()).c_str());
    return got;
}

// Whether an article's count is right: after it comes the end of the text,
// or a line that begins with "#! rnews".
bool count_is_right(long end) {
    if (end == size_of_text) return true;
    char around[1 + DELIM_LEN];
    return text_at(end - 1, around, sizeof around) && around[0] == '\n' &&
           std::memcmp(around + 1, delim, DELIM_LEN) == 0;
}

} // namespace

// The article that begins here, behind a "#! rnews" line with the count
// msg_size.
void cut_article(int32_t msg_size) {
    input.cut.start = text_position();
    input.cut.wanted = input.cut.start + msg_size;
    input.cut.counted = msg_size >= 0 && count_is_right(input.cut.wanted);
    input.ended = ARTICLE_ENDS::NOT_YET;
}

// The next line of the current article into str, as getstring gives it;
// 0 when the article has ended (ended says how; a "#! rnews" line that
// ends it is left in str).
int article_line(char* str) {
    if (input.cut.counted && text_position() >= input.cut.wanted) {
        input.ended = ARTICLE_ENDS::AT_COUNT;
        return 0;
    }
    long start = text_position();
    int n = getstring(str);
    if (n == 0) {
        input.ended = ARTICLE_ENDS::AT_END_OF_TEXT;
        return 0;
    }
    if (!input.cut.counted && has_delim(str, static_cast<size_t>(n))) {
        input.ended = ARTICLE_ENDS::AT_RNEWS_LINE;
        input.rnews_line_start = start;
        return 0;
    }
    return n;
}

// Whether the line is an rnews line: it begins with "#! rnews". A line
// that holds the marker further on (an article that quotes it,
// "> #! rnews 1234") is the article's own text.
bool has_delim(const char* line, size_t length) {
    return length >= DELIM_LEN && std::memcmp(line, delim, DELIM_LEN) == 0;
}

// Whether the line holds "#! rnews" anywhere: before the first article no
// text can quote it, so the first article is found also behind bytes that
// stand in front of its marker.
bool holds_delim(const char* line, size_t length) {
    const char* end = line + length;
    for (const char* p = line; end - p >= static_cast<long>(DELIM_LEN); p++) {
        p = static_cast<const char*>(
            std::memchr(p, '#', static_cast<size_t>(end - p) - DELIM_LEN + 1));
        if (!p) return false;
        if (std::memcmp(p, delim, DELIM_LEN) == 0) return true;
    }
    return false;
}

} // namespace karto
