// The history record "%s %09ld " then "%s %08ld  " for each place and a
// line feed: its one writer and its one reader.
#include "newsstore/newsstore.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace {

// Words of a history line are separated by these.
bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The next word of *rest; *rest keeps what follows it. Empty when no word
// is left.
std::string_view next_word(std::string_view* rest) {
    size_t start = 0;
    while (start < rest->size() && is_separator((*rest)[start])) start++;
    size_t end = start;
    while (end < rest->size() && !is_separator((*rest)[end])) end++;
    std::string_view word = rest->substr(start, end - start);
    rest->remove_prefix(end);
    return word;
}

// The number a word begins with, as strtol reads it (leading white space
// and a sign taken, stopping at the first non-digit, clamped to the range
// of long), cut to 32 bits as the readers always took it.
int32_t word_number(std::string_view word) {
    size_t i = 0;
    while (i < word.size() && std::isspace(static_cast<unsigned char>(word[i]))) i++;
    bool negative = i < word.size() && word[i] == '-';
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) i++;
    unsigned long value = 0;
    bool over = false;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; i++) {
        unsigned digit = static_cast<unsigned>(word[i] - '0');
        if (value > (static_cast<unsigned long>(LONG_MAX) - digit) / 10)
            over = true;
        else
            value = value * 10 + digit;
    }
    long number = over ? (negative ? LONG_MIN : LONG_MAX)
                       : (negative ? -static_cast<long>(value) : static_cast<long>(value));
    return static_cast<int32_t>(number);
}

} // namespace

std::string format_history_record(std::string_view msg_id, int32_t stamp,
                                  const std::vector<HISTORY_PLACE>& places) {
    std::string record(msg_id);
    char number[32];
    std::snprintf(number, sizeof number, " %09ld ", static_cast<long>(stamp));
    record += number;
    for (const HISTORY_PLACE& place : places) {
        std::snprintf(number, sizeof number, " %08ld  ", static_cast<long>(place.number));
        record += place.group;
        record += number;
    }
    record += '\n';
    return record;
}

HISTORY_RECORD parse_history_record(std::string_view line) {
    HISTORY_RECORD record;
    record.places = line;
    record.msg_id = next_word(&record.places);
    record.stamp = word_number(next_word(&record.places));
    return record;
}

bool next_history_place(HISTORY_RECORD* record, HISTORY_PLACE* place) {
    std::string_view group = next_word(&record->places);
    std::string_view number = next_word(&record->places);
    if (group.empty() || number.empty()) return false;
    place->group = group;
    place->number = word_number(number);
    return true;
}
