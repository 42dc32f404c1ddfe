// The header values of the current article: Message-ID, Newsgroups and
// Subject, each kept in a buffer of 255 characters (a longer value is cut).
#include "zadaror.h"

#include "newsstore/newsstore.h"

#include <cstring>

namespace zadaror {

char msgid[FIELD_SIZE];
char subj[FIELD_SIZE];
char newsgroups[FIELD_SIZE];
bool in_header = false;

namespace {

constexpr size_t KEPT = FIELD_SIZE - 1;

// Group names are separated by these wherever the list is split.
bool ends_name(char c) {
    return c != 0 && std::strchr(" \t\r\n,:", c) != nullptr;
}
bool ends_word(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void keep_value(char* field, const char* text, size_t length) {
    size_t n = length < KEPT ? length : KEPT;
    std::memcpy(field, text, n);
    field[n] = 0;
}

// The second word of the line (the first is "Message-ID:").
void take_message_id(const char* line, size_t length) {
    size_t i = 0;
    while (i < length && !ends_word(line[i])) i++;
    while (i < length && ends_word(line[i])) i++;
    size_t end = i;
    while (end < length && !ends_word(line[end])) end++;
    keep_value(msgid, line + i, end - i);
}

// The whole line; when it is too long, it is cut after the last whole name
// that fits, so that the piece of a cut name never passes for a group.
void take_newsgroups(const char* line, size_t length) {
    size_t keep = length < KEPT ? length : KEPT;
    if (keep < length) keep = whole_names_length(line, keep, ends_name(line[keep]));
    keep_value(newsgroups, line, keep);
}

} // namespace

void note_header_line(const char* line, size_t length) {
    if (text_compare_nocase_n(line, "Message-ID:", 11) == 0)
        take_message_id(line, length);
    else if (text_compare_nocase_n(line, "Newsgroups:", 11) == 0)
        take_newsgroups(line, length);
    else if (text_compare_nocase_n(line, "Subject:", 8) == 0)
        keep_value(subj, line + 8, length - 8);
}

} // namespace zadaror
