// Saving a thread to a file of the user's choice, or extracting it to the
// extract file.
#include "screens.h"

#include "reader/reader.h"
#include "reader/viewer/viewer.h"

#include "newsstore/newsstore.h"

#include <string>

namespace wrenrd {

// Writes every article of the thread, in thread order, each followed by an
// empty line (and, when extracting, opened by the separator line). An
// article whose text cannot be read is left out.
void save_thread(ACTIVE* group, THREAD* thread) {
    PFILE* out = open_save_file(
        extract_mode, "*** Cannot open file for appending - please any key to continue ***");
    if (out) {
        std::string text_file = group_text_path(group);
        for (ART_ENTRY* a = thread->articles; a; a = a->next) {
            ARTICLE* article = load_article(text_file.c_str(), a->offset);
            if (!article) continue;
            if (extract_mode) pf_puts(ENTRY_SEPARATOR, out);
            write_article_rows(out, article);
            pf_puts("\n", out);
            free_article(article);
        }
        finish_save_file(out);
    }
    show_message("");
}

} // namespace wrenrd
