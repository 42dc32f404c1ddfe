#include "reader/reader.h"

// ROT-13 over the body rows in place; the header rows and every byte that
// is not a letter A to Z or a to z stay.
void rot13_body(ARTICLE* article) {
    for (TEXT_LINE* row = article->body; row; row = row->next)
        for (char* p = row->text; *p; p++) {
            if (*p >= 'A' && *p <= 'Z')
                *p = static_cast<char>((*p - 'A' + 13) % 26 + 'A');
            else if (*p >= 'a' && *p <= 'z')
                *p = static_cast<char>((*p - 'a' + 13) % 26 + 'a');
        }
}
