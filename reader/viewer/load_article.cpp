// An article of a group's text file as display rows, with the header
// values the viewer shows and posts with.
#include "wrap.h"

#include "reader/reader.h"

#include <climits>
#include <cstring>

namespace {

constexpr int PIECE_MAX = 254;
// A piece expanded whole: no character is lost, however many tabs it holds.
constexpr size_t EXPANDED_MAX = PIECE_MAX * 8;
constexpr const char WHITE[] = " \t\n\v\f\r";

ARTICLE* new_article() {
    ARTICLE* a = static_cast<ARTICLE*>(xmalloc(sizeof(ARTICLE)));
    copy_text(a->from, " ** none ** ", sizeof a->from);
    a->followup[0] = 0;
    a->num_lines = 0;
    a->lines = a->body = nullptr;
    return a;
}

// The value after a header name: white space skipped, cut to size - 1
// characters, without its line end.
void header_value(char* value, size_t size, const char* rest) {
    rest += std::strspn(rest, WHITE);
    size_t n = std::strcspn(rest, "\r\n");
    if (n >= size) n = size - 1;
    std::memcpy(value, rest, n);
    value[n] = 0;
}

void take_header(ARTICLE* a, const char* row) {
    if (std::strncmp(row, "From:", 5) == 0)
        header_value(a->from, sizeof a->from, row + 5);
    else if (std::strncmp(row, "Followup-To:", 12) == 0)
        header_value(a->followup, sizeof a->followup, row + 12);
}

// Appends a row; the first row of one character that is a line of its own
// (the empty line after the header) is where the body begins, and rows
// before it are header rows. The line end of a line of 254 characters comes
// as a row of one character too, but it continues that line.
TEXT_LINE* add_row(ARTICLE* a, TEXT_LINE* last, const char* text, size_t length) {
    TEXT_LINE* row = static_cast<TEXT_LINE*>(xmalloc(sizeof(TEXT_LINE)));
    std::memcpy(row->text, text, length);
    row->text[length] = 0;
    row->next = nullptr;
    row->last = last;
    (last ? last->next : a->lines) = row;
    if (!a->body && length == 1 && row_starts_line(row)) a->body = row;
    if (a->num_lines < INT16_MAX) a->num_lines++;
    if (!a->body) take_header(a, row->text);
    return row;
}

TEXT_LINE* add_piece(ARTICLE* a, TEXT_LINE* last, const char* piece) {
    size_t length = std::strlen(piece);
    while (length > 0) {
        size_t n = row_length(piece, length);
        last = add_row(a, last, piece, n);
        piece += n;
        length -= n;
    }
    return last;
}

// Reads the next piece of the article into piece (256 bytes); false at the
// end of the file or at the separator line. Only a piece that starts a line
// can be the separator: the rest of a long line that happens to begin with
// it is text. The buffer is cleared before each read, so a line end found
// in it was read now, also behind a zero byte that the line may hold.
bool next_piece(PFILE* f, char* piece, bool* line_start) {
    std::memset(piece, 0, PIECE_MAX + 1);
    if (!pf_gets(piece, PIECE_MAX + 1, f)) return false;
    if (*line_start && is_separator_line(piece, false)) return false;
    *line_start = std::memchr(piece, '\n', PIECE_MAX) != nullptr;
    return true;
}

} // namespace

// Reads the article at offset of the group's text file, up to its separator
// line or the end of the file. None when the file cannot be opened; an
// article without any text comes back as one empty row.
ARTICLE* load_article(const char* file, int32_t offset) {
    PFILE* f = pf_open(file, "rb");
    if (!f) return nullptr;
    ARTICLE* a = new_article();
    TEXT_LINE* last = nullptr;
    char piece[256];
    char expanded[EXPANDED_MAX + 1];
    bool line_start = true;
    if (pf_seek(f, offset, PF_SEEK_SET) == 0) {
        while (next_piece(f, piece, &line_start)) {
            expand_tabs_into(piece, expanded, EXPANDED_MAX);
            last = add_piece(a, last, expanded);
        }
    }
    pf_close(f);
    if (!a->lines) add_row(a, nullptr, "", 0);
    return a;
}

bool row_starts_line(const TEXT_LINE* row) {
    if (!row->last) return true;
    size_t length = std::strlen(row->last->text);
    return length > 0 && row->last->text[length - 1] == '\n';
}

void free_article(ARTICLE* article) {
    for (TEXT_LINE* row = article->lines; row;) {
        TEXT_LINE* next = row->next;
        xfree(row);
        row = next;
    }
    xfree(article);
}
