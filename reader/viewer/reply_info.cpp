// The reply address, the Message-ID and other header values of an
// article, from its header lines as stored.
#include "article_text.h"
#include "compose.h"
#include "viewer.h"

#include "reader/headers/headers.h"
#include "reader/mime/mime.h"

#include "newsstore/newsstore.h"

#include <cstring>
#include <string>

namespace wrenrd {

namespace {

const char NO_NAME[] = " < no name > ";
const char NO_ID[] = " <none> ";
const char WORD_BREAKS[] = " :\n\r";

bool starts_with_nocase(const char* row, const char* name) {
    return text_compare_nocase_n(row, name, std::strlen(name)) == 0;
}

// The first word of text, words being split at WORD_BREAKS, into word
// (size bytes); false when text has none.
bool first_word(const char* text, char* word, size_t size) {
    return copy_word(text, WORD_BREAKS, word, size) != nullptr;
}

// The second word of a row (for a header row, the first word of its value)
// into word (ADDRESS_SIZE bytes); false when the row has none or it does
// not fit whole.
bool second_word(const char* row, char* word) {
    row += std::strspn(row, WORD_BREAKS);
    row += std::strcspn(row, WORD_BREAKS);
    row += std::strspn(row, WORD_BREAKS);
    return std::strcspn(row, WORD_BREAKS) < ADDRESS_SIZE && first_word(row, word, ADDRESS_SIZE);
}

// The address of a "From:" or "Reply-To:" row: the one around its "@", else
// (a row without "@") its second word. A row with neither, or with an
// address too long to be one, leaves the address as it was: a piece of an
// address would send the mail elsewhere.
void take_address(const char* row, char* address) {
    char found[ADDRESS_SIZE];
    bool taken =
        std::strchr(row, '@') ? extract_address(row, found) != nullptr : second_word(row, found);
    if (taken) std::strcpy(address, found);
}

// The Message-ID is taken from the whole line, however long.
void take_message_id(const std::string& line, char* message_id) {
    const char* rest = line.c_str() + std::strlen("Message-ID:");
    while (*rest == ' ' || *rest == '\t' || *rest == '\n' || *rest == '\r' || *rest == '\v' ||
           *rest == '\f')
        rest++;
    if (!first_word(rest, message_id, MESSAGE_ID_SIZE))
        copy_text(message_id, rest, MESSAGE_ID_SIZE);
}

} // namespace

std::string article_header(const ARTICLE* article, const char* name) {
    std::string value;
    header_field(article->text, article->body_start, name, value);
    return value;
}

std::vector<std::string> answer_references(ARTICLE* article, char* message_id) {
    char address[ADDRESS_SIZE];
    get_reply_info(article, address, message_id);
    return reference_chain(article_header(article, "References"), message_id);
}

// Fills address (the Reply-To address, else the first From address) and
// message_id from the header lines as stored; placeholders for what is
// missing.
void get_reply_info(ARTICLE* article, char* address, char* message_id) {
    std::strcpy(address, NO_NAME);
    std::strcpy(message_id, NO_ID);
    for_each_line(article->text, article->body_start, [&](const char* text, size_t length) {
        std::string line(text, length);
        if (starts_with_nocase(line.c_str(), "Message-ID:")) take_message_id(line, message_id);
        if (starts_with_nocase(line.c_str(), "From:") && std::strcmp(address, NO_NAME) == 0)
            take_address(line.c_str(), address);
        if (starts_with_nocase(line.c_str(), "Reply-To:")) take_address(line.c_str(), address);
    });
}

// The address around the first "@" of row, whole, into address
// (ADDRESS_SIZE bytes); none when the row has no "@" or the address would
// not fit.
char* extract_address(const char* row, char* address) {
    const char* at = std::strchr(row, '@');
    if (!at) return nullptr;
    const char* start = at;
    while (start > row && !std::strchr(" \t:<\"(", start[-1])) start--;
    const char* end = at + std::strcspn(at, " \t:>\"\n\r)");
    size_t length = static_cast<size_t>(end - start);
    if (length >= ADDRESS_SIZE) return nullptr;
    std::memcpy(address, start, length);
    address[length] = 0;
    return address;
}

} // namespace wrenrd
