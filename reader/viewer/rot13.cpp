#include "viewer.h"

namespace wrenrd {

namespace {

char rotated(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>((c - 'A' + 13) % 26 + 'A');
    if (c >= 'a' && c <= 'z') return static_cast<char>((c - 'a' + 13) % 26 + 'a');
    return c;
}

} // namespace

// ROT-13 over the body rows and the body's bytes in place; the header and
// every byte that is not a letter A to Z or a to z stay (in UTF-8 such a
// byte is never part of another character).
void rot13_body(ARTICLE* article) {
    if (!article->body) return;
    for (TEXT_LINE* row = article->body; row; row = row->next)
        for (char* p = row->text; *p; p++) *p = rotated(*p);
    for (size_t i = article->body_start; i < article->size; i++)
        article->text[i] = rotated(article->text[i]);
}

} // namespace wrenrd
