// The reply address and the Message-ID of an article, from its header rows.
#include "compose.h"

#include "reader/headers/headers.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t INFO_SIZE = 80; // the caller's address buffer
const char NO_NAME[] = " < no name > ";
const char NO_ID[] = " <none> ";
const char WORD_BREAKS[] = " :\n\r";

bool starts_with_nocase(const char* row, const char* name) {
    return text_compare_nocase_n(row, name, std::strlen(name)) == 0;
}

// The first word of text, words being split at WORD_BREAKS, into word
// (size bytes); false when text has none.
bool first_word(const char* text, char* word, size_t size = INFO_SIZE) {
    return copy_word(text, WORD_BREAKS, word, size) != nullptr;
}

// The second word of a row: for a header row, the first word of its value.
bool second_word(const char* row, char* word) {
    row += std::strspn(row, WORD_BREAKS);
    row += std::strcspn(row, WORD_BREAKS);
    return first_word(row, word);
}

// The address of a "From:" or "Reply-To:" row: the one around its "@", else
// its second word; a row with neither leaves the address as it was.
void take_address(const char* row, char* address) {
    char found[INFO_SIZE];
    if (extract_address(row, found) || second_word(row, found)) std::strcpy(address, found);
}

// The header line that begins at row, joined again from the rows the
// screen cut it into (a cut drops nothing).
std::string whole_line(const TEXT_LINE* row) {
    std::string line = row->text;
    for (const TEXT_LINE* next = row->next; next && !row_starts_line(next); next = next->next)
        line += next->text;
    return line;
}

// The Message-ID is taken from the whole line: a long one goes on in the
// next rows.
void take_message_id(const TEXT_LINE* row, char* message_id) {
    std::string line = whole_line(row);
    const char* rest = line.c_str() + std::strlen("Message-ID:");
    while (*rest == ' ' || *rest == '\t' || *rest == '\n' || *rest == '\r' || *rest == '\v' ||
           *rest == '\f')
        rest++;
    if (!first_word(rest, message_id, MESSAGE_ID_SIZE))
        copy_text(message_id, rest, MESSAGE_ID_SIZE);
}

// Blanks, tabs and line ends taken off both ends.
std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The row of the next line of the header, or none at its end.
const TEXT_LINE* next_line(const ARTICLE* article, const TEXT_LINE* row) {
    do row = row->next;
    while (row && row != article->body && !row_starts_line(row));
    return row == article->body ? nullptr : row;
}

} // namespace

std::string article_header(const ARTICLE* article, const char* name) {
    const size_t length = std::strlen(name);
    const TEXT_LINE* row = article->lines;
    for (; row && row != article->body; row = next_line(article, row)) {
        if (text_compare_nocase_n(row->text, name, length) == 0 && row->text[length] == ':') break;
    }
    if (!row || row == article->body) return "";
    std::string value = whole_line(row).substr(length + 1);
    for (row = next_line(article, row); row && (row->text[0] == ' ' || row->text[0] == '\t');
         row = next_line(article, row))
        value += whole_line(row);
    std::erase_if(value, [](char c) { return c == '\n' || c == '\r'; });
    return trim(value);
}

std::vector<std::string> answer_references(ARTICLE* article, char* message_id) {
    char address[INFO_SIZE];
    get_reply_info(article, address, message_id);
    return reference_chain(article_header(article, "References"), message_id);
}

// Fills address (the Reply-To address, else the first From address) and
// message_id from the header rows; placeholders for what is missing.
void get_reply_info(ARTICLE* article, char* address, char* message_id) {
    std::strcpy(address, NO_NAME);
    std::strcpy(message_id, NO_ID);
    for (const TEXT_LINE* row = article->lines; row; row = row->next) {
        const char* text = row->text;
        if (starts_with_nocase(text, "Message-ID:")) take_message_id(row, message_id);
        if (starts_with_nocase(text, "From:") && std::strcmp(address, NO_NAME) == 0)
            take_address(text, address);
        if (starts_with_nocase(text, "Reply-To:")) take_address(text, address);
        if (std::strlen(text) < 2 && row_starts_line(row)) break;
    }
}

// The address around the first "@" of row, into address (80 bytes), or
// none when the row has no "@".
char* extract_address(const char* row, char* address) {
    const char* at = std::strchr(row, '@');
    if (!at) return nullptr;
    const char* start = at;
    while (start > row && !std::strchr(" \t:<\"(", start[-1])) start--;
    const char* end = at + std::strcspn(at, " \t:>\"\n\r)");
    size_t length = static_cast<size_t>(end - start);
    if (length >= INFO_SIZE) length = INFO_SIZE - 1;
    std::memcpy(address, start, length);
    address[length] = 0;
    return address;
}
