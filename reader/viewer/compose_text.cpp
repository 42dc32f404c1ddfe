// Texts that mail and posting write: the quoted body, fitted messages.
#include "compose.h"
#include "decoded_text.h"
#include "viewer.h"

#include <cstring>

namespace wrenrd {

// Each line of the body as the screen reads it, once behind " > " (a line
// the viewer wraps into several rows is one line here).
void quote_body(PFILE* f, const ARTICLE* article) {
    if (!article->body) return;
    pf_puts(" > \n", f);
    for (const std::string& line : article_body_lines(article, article_form(article))) {
        pf_puts(" > ", f);
        pf_write(line.data(), line.size(), f);
        pf_puts("\n", f);
    }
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

} // namespace wrenrd
