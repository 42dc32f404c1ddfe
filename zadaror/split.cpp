// Cutting the decompressed batch into articles. An article begins after a
// line that begins with "#! rnews" and ends at the next such line or at the
// end of the batch; its lines go to "$$item", the header's "Path:" lines
// rewritten, and it is stored when it has a "Newsgroups:" line.
#include "pieces.h"
#include "zadaror.h"

#include "newsstore/newsstore.h"
#include "platform/clock.h"
#include "platform/output.h"

#include <string_view>

int32_t batch_stamp = 0;

namespace {

constexpr std::string_view RNEWS = "#! rnews";
constexpr char NO_SUBJECT[] = "-- no subject --\n";
constexpr size_t NEWSGROUPS_KEY = 11; // "Newsgroups:"

// What becomes of the further pieces of a long line.
enum class REST { COPY, DROP, PATH };
REST rest = REST::DROP;
bool found_article = false;

// An rnews line begins with "#! rnews"; a line that holds it further on
// (an article that quotes it) is the article's own text. Before the first
// article no text can quote it: there it counts anywhere in the line.
bool holds_rnews(const PIECE& p) {
    std::string_view line(p.text, p.length);
    return found_article ? line.starts_with(RNEWS) : line.find(RNEWS) != std::string_view::npos;
}

void finish_article() {
    if (rest == REST::PATH) end_path_line();
    rest = REST::DROP;
    if (!spool_is_open() || !newsgroups[0]) return;
    store_article();
    add_hist_record(msgid, newsgroups + NEWSGROUPS_KEY);
}

void begin_article() {
    msgid[0] = 0;
    newsgroups[0] = 0;
    copy_text(subj, NO_SUBJECT, sizeof subj);
    in_header = true;
    open_spool();
    found_article = true;
}

// An incoming line that looks like the end of a stored article gets a
// blank in front, so that it cannot end the article early.
void spool_line(const PIECE& p) {
    if (is_separator_line(p.text, true)) spool_write(" ", 1);
    spool_write(p.text, p.length);
}

// The first piece of a line decides what the line is.
void take_line(const PIECE& p) {
    if (holds_rnews(p)) {
        finish_article();
        begin_article();
        return;
    }
    if (!spool_is_open()) return; // before the first article
    if (p.length == 1 && p.text[0] == '\n') in_header = false;
    if (in_header) note_header_line(p.text, p.length);
    // A body line that begins with "Path:" (a quoted or forwarded header)
    // is the author's text and stays as it is.
    if (in_header && text_compare_nocase_n(p.text, "Path:", 5) == 0) {
        rest = start_path_line(p.text, p.length) ? REST::PATH : REST::DROP;
        return;
    }
    spool_line(p);
    rest = REST::COPY;
}

void take_rest_of_line(const PIECE& p) {
    if (rest == REST::COPY)
        spool_write(p.text, p.length);
    else if (rest == REST::PATH && !go_on_path_line(p.text, p.length))
        rest = REST::DROP;
}

} // namespace

void split_batch(PFILE* batch) {
    batch_stamp = plat_time();
    found_article = false;
    rest = REST::DROP;
    PIECE_READER reader{batch};
    PIECE piece;
    while (read_piece(reader, piece)) {
        if (piece.line_start)
            take_line(piece);
        else
            take_rest_of_line(piece);
    }
    if (pf_error(batch)) read_failed(my_stuff.temp_name);
    finish_article();
    remove_spool();
    if (!found_article) out_printf("zadaror: not a news file or no msgs found.\n");
}
