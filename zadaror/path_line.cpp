// The "Path:" rewrite: "Path: ", the site name, "!", the first word of the
// old value (words end at blanks, tabs and the line end) and a line end;
// the rest of the old line is dropped. On a long line the first word may
// go on over several pieces.
#include "zadaror.h"

#include "newsstore/newsstore.h"

#include <string>

namespace zadaror {

namespace {

bool word_started = false;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool ends_word(char c) {
    return is_blank(c) || c == '\n';
}

// Writes the part of the first word found in this piece; true when the
// word (or the blanks before it) goes on past the piece.
bool take_word_part(const char* text, size_t length) {
    size_t i = 0;
    if (!word_started)
        while (i < length && is_blank(text[i])) i++;
    if (i == length) return true;
    word_started = true;
    size_t end = i;
    while (end < length && !ends_word(text[end])) end++;
    spool_write(text + i, end - i);
    if (end == length) return true;
    end_path_line();
    return false;
}

} // namespace

bool start_path_line(const char* line, size_t length) {
    std::string head = std::string("Path: ") + my_stuff.my_site + "!";
    spool_write(head.data(), head.size());
    word_started = false;
    return take_word_part(line + 5, length - 5);
}

bool go_on_path_line(const char* piece, size_t length) {
    return take_word_part(piece, length);
}

void end_path_line() {
    spool_write("\n", 1);
}

} // namespace zadaror
