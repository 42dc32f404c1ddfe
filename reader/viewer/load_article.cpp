// An article of a group's text file: its bytes as stored, the rows the
// viewer shows (decoded, tabs expanded, wrapped), and the header values
// the viewer shows and posts with.
#include "article_text.h"
#include "decoded_text.h"
#include "viewer.h"
#include "wrap.h"

#include "reader/mime/mime.h"

#include "newsstore/newsstore.h"
#include "platform/unicode.h"

#include <climits>
#include <cstring>
#include <string>

namespace wrenrd {

namespace {

constexpr const char WHITE[] = " \t\n\v\f\r";

ARTICLE* new_article(const char* text, size_t size) {
    ARTICLE* a = static_cast<ARTICLE*>(xmalloc(sizeof(ARTICLE)));
    copy_text(a->from, " ** none ** ", sizeof a->from);
    a->followup[0] = 0;
    a->num_lines = 0;
    a->lines = a->body = nullptr;
    a->size = size;
    a->text = static_cast<char*>(xmalloc(size + 1));
    std::memcpy(a->text, text, size);
    a->text[size] = 0;
    a->body_start = size;
    return a;
}

// A line without its line end ("\n" or "\r\n").
size_t without_line_end(const char* line, size_t length) {
    if (length > 0 && line[length - 1] == '\n') length--;
    if (length > 0 && line[length - 1] == '\r') length--;
    return length;
}

// Where the empty line after the header begins; the size when there is none.
size_t find_body_start(const ARTICLE* a) {
    size_t at = 0, found = a->size;
    for_each_line(a->text, a->size, [&](const char* line, size_t length) {
        if (found == a->size && is_empty_line(line, length)) found = at;
        at += length;
    });
    return found;
}

// The value after a header name: white space skipped, without its line end.
std::string header_value(const char* rest, size_t length) {
    size_t skip = std::strspn(rest, WHITE);
    if (skip > length) skip = length;
    return std::string(rest + skip, without_line_end(rest + skip, length - skip));
}

// The first characters of a UTF-8 text into field (size bytes).
void copy_characters(char* field, size_t size, const std::string& text, int characters) {
    const char* end = text.data() + text.size();
    const char* p = text.data();
    for (int n = 0; p < end && n < characters; n++) {
        const char* next = p;
        utf8_next(&next, end);
        if (static_cast<size_t>(next - text.data()) >= size) break;
        p = next;
    }
    copy_text(field, text.c_str(), static_cast<size_t>(p - text.data()) + 1);
}

bool is_from_line(const char* line, size_t length) {
    return length >= 5 && std::strncmp(line, "From:", 5) == 0;
}

// The value of a "From:" line as the screen shows it.
std::string shown_from(const char* line, size_t length, const TEXT_CHARSET& charset) {
    std::string raw = header_value(line + 5, length - 5), from;
    decode_header_value(raw.data(), raw.size(), charset, from);
    return shown_line(from.data(), from.size());
}

// "From:" and "Followup-To:" from the header lines (letter case counting; a
// later line replaces an earlier one).
void take_header_values(ARTICLE* a, const TEXT_CHARSET& charset) {
    for_each_line(a->text, a->body_start, [&](const char* line, size_t length) {
        if (is_from_line(line, length)) {
            copy_characters(a->from, sizeof a->from, shown_from(line, length, charset), FROM_CHARS);
        } else if (length >= 12 && std::strncmp(line, "Followup-To:", 12) == 0) {
            copy_text(a->followup, header_value(line + 12, length - 12).c_str(),
                      sizeof a->followup);
        }
    });
}

TEXT_LINE* add_row(ARTICLE* a, TEXT_LINE* last, const std::string& text, bool starts_line) {
    TEXT_LINE* row = static_cast<TEXT_LINE*>(xmalloc(sizeof(TEXT_LINE) + text.size() + 1));
    row->text = reinterpret_cast<char*>(row + 1);
    std::memcpy(row->text, text.c_str(), text.size() + 1);
    row->next = nullptr;
    row->last = last;
    row->starts_line = starts_line;
    (last ? last->next : a->lines) = row;
    if (a->num_lines < INT32_MAX) a->num_lines++;
    return row;
}

// The rows of one decoded line.
TEXT_LINE* add_line(ARTICLE* a, TEXT_LINE* last, const std::string& decoded) {
    bool first = true;
    for (const std::string& row : wrap_line(shown_line(decoded.data(), decoded.size()))) {
        last = add_row(a, last, row, first);
        first = false;
    }
    return last;
}

TEXT_LINE* add_header_rows(ARTICLE* a, const TEXT_CHARSET& charset) {
    TEXT_LINE* last = nullptr;
    for (const std::string& line : header_text_lines(a->text, a->body_start, charset))
        last = add_line(a, last, line);
    return last;
}

// The empty line after the header, then the body's lines.
void add_body_rows(ARTICLE* a, TEXT_LINE* last, const BODY_FORM& form) {
    a->body = last = add_row(a, last, "", true);
    for (const std::string& line : article_body_lines(a, form)) last = add_line(a, last, line);
}

} // namespace

bool is_empty_line(const char* line, size_t length) {
    return (length == 1 && line[0] == '\n') || (length == 2 && line[0] == '\r' && line[1] == '\n');
}

// Reads the article at offset of the group's text file, up to its separator
// line or the end of the file. None when the file cannot be opened; an
// article without any text comes back as one empty row.
ARTICLE* load_article(const char* file, int32_t offset) {
    PFILE* f = pf_open(file, "rb");
    if (!f) return nullptr;
    std::string text;
    if (pf_seek(f, offset, PF_SEEK_SET) == 0) text = read_article_text(f);
    pf_close(f);
    return article_of_text(text.data(), text.size());
}

ARTICLE* article_of_text(const char* text, size_t size) {
    ARTICLE* a = new_article(text, size);
    a->body_start = find_body_start(a);
    BODY_FORM form = body_form(a->text, a->body_start);
    take_header_values(a, form.charset);
    TEXT_LINE* last = add_header_rows(a, form.charset);
    if (a->body_start < a->size) add_body_rows(a, last, form);
    if (!a->lines) add_row(a, nullptr, "", true);
    return a;
}

// The header ends at its empty line, or at a separator line when the
// article has no body.
std::string article_author(const char* text, size_t n) {
    size_t header = 0;
    while (header < n) {
        const char* line = text + header;
        const void* lf = std::memchr(line, '\n', n - header);
        size_t length =
            lf ? static_cast<size_t>(static_cast<const char*>(lf) - line) + 1 : n - header;
        if (is_empty_line(line, length) || (length >= 7 && is_separator_line(line, false))) break;
        header += length;
    }
    TEXT_CHARSET charset = body_form(text, header).charset;
    std::string author;
    for_each_line(text, header, [&](const char* line, size_t length) {
        if (is_from_line(line, length)) author = shown_from(line, length, charset);
    });
    return author;
}

bool row_starts_line(const TEXT_LINE* row) {
    return row->starts_line;
}

void free_article(ARTICLE* article) {
    for (TEXT_LINE* row = article->lines; row;) {
        TEXT_LINE* next = row->next;
        xfree(row);
        row = next;
    }
    xfree(article->text);
    xfree(article);
}

} // namespace wrenrd
