// The article loading and wrapping on any text file: every row holds at
// most 79 characters, the rows joined give back the article's text (from
// its offset up to its separator line) with tabs expanded, "body" is the
// first row of one character that begins a line, and the header values fit
// their fields.
//
// The input is the group's text file; its first byte picks a second offset
// to load from, which may fall inside a line or beyond the end.
#include "reader/reader.h"

#include "fuzz_support.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t PIECE_MAX = 254; // the reader takes a line in pieces of this size

std::string expand(const std::string& piece) {
    std::string out;
    for (char c : piece) {
        if (c != '\t') {
            out += c;
            continue;
        }
        size_t stop = (out.size() / 8 + 1) * 8;
        while (out.size() < stop) out += ' ';
    }
    return out;
}

// The article's text from offset: its lines up to the first that starts
// with the separator, each read in pieces (a piece ends at a zero byte,
// as a line read into a text buffer does), every piece tab-expanded.
std::string expected_text(const std::string& file, size_t offset) {
    std::string text;
    bool line_start = true;
    for (size_t at = offset; at < file.size();) {
        size_t nl = file.find('\n', at);
        size_t end = nl == std::string::npos ? file.size() : nl + 1;
        if (end - at > PIECE_MAX) end = at + PIECE_MAX;
        std::string piece = file.substr(at, end - at);
        if (line_start && piece.compare(0, 7, ARTICLE_SEPARATOR) == 0) break;
        line_start = piece.back() == '\n';
        text += expand(piece.substr(0, std::strlen(piece.c_str())));
        at = end;
    }
    return text;
}

void check_fields(const ARTICLE* a) {
    if (!std::memchr(a->from, 0, sizeof a->from)) fuzz_fail("From: value fills its field");
    if (!std::memchr(a->followup, 0, sizeof a->followup))
        fuzz_fail("Followup-To: value fills its field");
}

void check_article(const std::string& file, size_t offset) {
    ARTICLE* a =
        load_article((fuzz_news_dir() + "/newsbase/art").c_str(), static_cast<int32_t>(offset));
    if (!a) fuzz_fail("the text file did not open");
    check_fields(a);
    std::string joined;
    int rows = 0;
    const TEXT_LINE* body = nullptr;
    const TEXT_LINE* last = nullptr;
    for (const TEXT_LINE* row = a->lines; row; last = row, row = row->next) {
        size_t n = strnlen(row->text, sizeof row->text);
        if (n > 79) fuzz_fail("row %d holds %zu characters", rows + 1, n);
        if (row->last != last) fuzz_fail("row %d is linked back to another row", rows + 1);
        if (n == 0 && (rows > 0 || row->next)) fuzz_fail("row %d is empty", rows + 1);
        if (!body && n == 1 && row_starts_line(row)) body = row;
        joined += row->text;
        rows++;
    }
    if (rows == 0) fuzz_fail("an article without rows");
    if (a->body != body) fuzz_fail("body is not the first empty line");
    if (a->num_lines != (rows > INT16_MAX ? INT16_MAX : rows))
        fuzz_fail("%d rows counted as %d", rows, a->num_lines);
    std::string want = expected_text(file, offset);
    if (joined != want)
        fuzz_fail("the rows give %zu characters back for %zu of the article", joined.size(),
                  want.size());
    free_article(a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_news_dir();
    std::string file(reinterpret_cast<const char*>(data), size);
    fuzz_write("newsbase/art", data, size);
    check_article(file, 0);
    if (size > 0) check_article(file, data[0] % (size + 2));
    return 0;
}
