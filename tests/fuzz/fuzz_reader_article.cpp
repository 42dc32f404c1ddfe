// The article loading on any text file: the article's bytes are those of
// the file from its offset up to its first line that begins with the
// separator; every row holds at most 79 columns of well-formed UTF-8
// without control characters; "body" is the row of the first empty line
// ("\n" or "\r\n") and body_start that line in the bytes; the header
// values fit their fields; the lines that quotes and forwards take (the
// header's and the body's, decoded) are well-formed UTF-8 without a line
// feed; ROT-13 twice gives the bytes back.
//
// The input is the group's text file; its first byte picks a second offset
// to load from, which may fall inside a line or beyond the end.
#include "reader/viewer/decoded_text.h"
#include "reader/viewer/viewer.h"

#include "platform/unicode.h"

#include "fuzz_support.h"

#include <cstring>
#include <string>

using namespace wrenrd;

namespace {

// The article's bytes from offset: its lines up to the first that starts
// with the separator.
std::string expected_text(const std::string& file, size_t offset) {
    size_t at = offset;
    while (at < file.size() && file.compare(at, 7, ARTICLE_SEPARATOR) != 0) {
        size_t nl = file.find('\n', at);
        at = nl == std::string::npos ? file.size() : nl + 1;
    }
    return offset < file.size() ? file.substr(offset, at - offset) : "";
}

size_t first_empty_line(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, 1, "\n") == 0 || text.compare(at, 2, "\r\n") == 0) return at;
        size_t nl = text.find('\n', at);
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    return text.size();
}

void check_fields(const ARTICLE* a) {
    const char* end = static_cast<const char*>(std::memchr(a->from, 0, sizeof a->from));
    if (!end) fuzz_fail("From: value fills its field");
    if (!utf8_valid(a->from, static_cast<size_t>(end - a->from)))
        fuzz_fail("From: value is no UTF-8");
    if (!std::memchr(a->followup, 0, sizeof a->followup))
        fuzz_fail("Followup-To: value fills its field");
}

void check_row(const TEXT_LINE* row, int number) {
    size_t n = std::strlen(row->text);
    if (!utf8_valid(row->text, n)) fuzz_fail("row %d is no UTF-8", number);
    if (text_columns(row->text, n) > 79) fuzz_fail("row %d is wider than 79 columns", number);
    for (const char* p = row->text; *p; p++)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
            fuzz_fail("row %d holds a control character", number);
}

void check_rows(const ARTICLE* a) {
    int rows = 0;
    const TEXT_LINE* last = nullptr;
    bool body_seen = false;
    for (const TEXT_LINE* row = a->lines; row; last = row, row = row->next) {
        check_row(row, ++rows);
        if (row->last != last) fuzz_fail("row %d is linked back to another row", rows);
        if (rows == 1 && !row->starts_line) fuzz_fail("the first row goes on from nothing");
        body_seen = body_seen || row == a->body;
    }
    if (rows == 0) fuzz_fail("an article without rows");
    if (a->body && (!body_seen || a->body->text[0] || !a->body->starts_line))
        fuzz_fail("body is no empty row of the article");
    if (a->num_lines != rows) fuzz_fail("%d rows counted as %d", rows, a->num_lines);
}

void check_text_lines(const std::vector<std::string>& lines, const char* part) {
    for (size_t i = 0; i < lines.size(); i++) {
        if (!utf8_valid(lines[i].data(), lines[i].size()))
            fuzz_fail("%s line %zu is no UTF-8", part, i + 1);
        if (lines[i].find('\n') != std::string::npos)
            fuzz_fail("%s line %zu holds a line feed", part, i + 1);
    }
}

void check_article(const std::string& file, size_t offset) {
    ARTICLE* a =
        load_article((fuzz_news_dir() + "/newsbase/art").c_str(), static_cast<int32_t>(offset));
    if (!a) fuzz_fail("the text file did not open");
    check_fields(a);
    check_rows(a);
    check_text_lines(article_header_lines(a), "header");
    check_text_lines(article_body_lines(a, article_form(a)), "body");
    std::string want = expected_text(file, offset);
    std::string got(a->text, a->size);
    if (got != want)
        fuzz_fail("the article holds %zu bytes for %zu of the file", got.size(), want.size());
    if (a->body_start != first_empty_line(want)) fuzz_fail("the body starts elsewhere");
    if ((a->body != nullptr) != (a->body_start < a->size)) fuzz_fail("body and body_start differ");
    rot13_body(a);
    rot13_body(a);
    if (std::string(a->text, a->size) != want) fuzz_fail("ROT-13 twice changed the bytes");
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
