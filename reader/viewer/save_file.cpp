// The file that a save or an extract writes to, chosen and opened as the
// user answers, and the article rows written into it.
#include "viewer.h"

#include "reader/reader.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"
#include "platform/filesys.h"

namespace wrenrd {

namespace {

void fail(const char* text) {
    show_message(text);
    read_key();
}

// Keys until a lower-case "y" or "n"; true for "y".
bool answer_yes(const char* question) {
    show_message(question);
    for (;;) {
        int key = read_key();
        if (key == 'y') return true;
        if (key == 'n') return false;
    }
}

} // namespace

// Opens the extract file for appending, or asks for a file name and opens
// that file: a new one for writing, an existing one for appending when the
// user agrees. Returns none, after telling the user, when nothing is to be
// written.
PFILE* open_save_file(int16_t extracting, const char* append_failure) {
    char name[80];
    if (extracting) {
        copy_text(name, EXTRACT_FILE, sizeof name);
    } else {
        show_message("Enter filename? ");
        con_gets(name, sizeof name);
    }
    if (!plat_exists(name)) {
        PFILE* out = pf_open(name, "wt");
        if (!out) fail("*** Cannot open file for output - press a key to continue ***");
        return out;
    }
    if (!extracting && !answer_yes("File exists - append(y/n)? ")) return nullptr;
    PFILE* out = pf_open(name, "at");
    if (!out) fail(append_failure);
    return out;
}

// The article's bytes as stored (after "x", with its body turned).
void write_article_rows(PFILE* out, const ARTICLE* article) {
    pf_write(article->text, article->size, out);
}

// Closes the file; a write that failed (a full disk) is told, not passed
// over as a finished save.
void finish_save_file(PFILE* out) {
    if (pf_close(out) != 0) fail("*** Cannot write file - press any key to continue ***");
}

} // namespace wrenrd
