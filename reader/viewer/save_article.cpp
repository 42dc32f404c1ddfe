// Saving the article on screen, or extracting it to the extract file.
#include "viewer.h"

namespace wrenrd {

int16_t article_extract_mode = 0;

// Writes the article's bytes as stored (its body turned after "x"),
// opened by the separator line when extracting.
void save_article(ARTICLE* article) {
    PFILE* out = open_save_file(
        article_extract_mode, "*** Cannot open file for appending - press any key to continue ***");
    if (!out) return;
    if (article_extract_mode) pf_puts(ENTRY_SEPARATOR, out);
    write_article_rows(out, article);
    finish_save_file(out);
}

} // namespace wrenrd
