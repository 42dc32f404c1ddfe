// Texts that mail and posting write: the quoted body, fitted messages.
#include "compose.h"

#include <cstring>

// Each line of the body once behind " > ": a line that the viewer holds in
// several rows is quoted whole, not with the mark again inside it.
void quote_body(PFILE* f, const ARTICLE* article) {
    for (const TEXT_LINE* row = article->body; row; row = row->next)
        pf_printf(f, row_starts_line(row) ? " > %s" : "%s", row->text);
}

void fit_message(char* out, const char* before, const char* text, const char* after) {
    static const char cut_mark[] = "...";
    const size_t mark = sizeof cut_mark - 1;
    size_t fixed = std::strlen(before) + std::strlen(after);
    size_t room = fixed < MESSAGE_WIDTH ? MESSAGE_WIDTH - fixed : 0;
    size_t keep = std::strlen(text);
    bool cut = keep > room;
    if (cut) keep = room > mark ? room - mark : 0;
    std::strcpy(out, before);
    std::strncat(out, text, keep);
    if (cut && room > mark) std::strcat(out, cut_mark);
    std::strcat(out, after);
}
