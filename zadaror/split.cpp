// Cutting the batch's text into articles. An article begins after a line
// that begins with "#! rnews" and ends at the next such line or at the end
// of the batch; its lines go to "$$item", the header's "Path:" lines
// rewritten, and it is stored when it has a "Newsgroups:" line. Each
// article counts, with its copies and its history record, at a commit of
// its own; the articles an earlier run counted are read over.
#include "pieces.h"
#include "zadaror.h"

#include "newsstore/newsstore.h"
#include "platform/clock.h"
#include "platform/output.h"

#include <string>
#include <string_view>

namespace zadaror {

int32_t batch_stamp = 0;

namespace {

constexpr std::string_view RNEWS = "#! rnews";
constexpr char NO_SUBJECT[] = "-- no subject --\n";
constexpr size_t NEWSGROUPS_KEY = 11; // "Newsgroups:"

// What becomes of the further pieces of a long line.
enum class REST { COPY, DROP, PATH };
REST rest = REST::DROP;
bool found_article = false;

// How far the batch has come: the articles ended so far, those an earlier
// run counted, and what is counted now.
struct PASS {
    const char* name = "";
    BATCH_STATE counted; // by the earlier run
    BATCH_STATE state;
    int32_t ended = 0;
    bool not_the_batch = false;
};
PASS pass;

// An rnews line begins with "#! rnews"; a line that holds it further on
// (an article that quotes it) is the article's own text. Before the first
// article no text can quote it: there it counts anywhere in the line.
bool holds_rnews(const PIECE& p) {
    std::string_view line(p.text, p.length);
    return found_article ? line.starts_with(RNEWS) : line.find(RNEWS) != std::string_view::npos;
}

std::string last_id() {
    return msgid[0] ? msgid : "-";
}

void commit(const BATCH_STATE& state) {
    if (!filing_commit(state)) write_failed(progress_path(pass.name).c_str());
}

// The article that ends at the offset at: read over when the earlier run
// counted it (the last of those must be where the record says), else
// stored with its history record and counted.
void finish_article(long at) {
    if (rest == REST::PATH) end_path_line();
    rest = REST::DROP;
    if (!spool_is_open()) return;
    if (++pass.ended <= pass.counted.articles) {
        if (pass.ended == pass.counted.articles)
            pass.not_the_batch = at != pass.counted.offset || last_id() != pass.counted.last_id;
        return;
    }
    if (newsgroups[0]) {
        store_article();
        add_hist_record(msgid, newsgroups + NEWSGROUPS_KEY);
    }
    pass.state.articles = pass.ended;
    pass.state.offset = at;
    pass.state.last_id = last_id();
    commit(pass.state);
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

// The empty line that ends the header, with a line feed or CR LF.
bool is_empty_line(const PIECE& p) {
    std::string_view line(p.text, p.length);
    return line == "\n" || line == "\r\n";
}

// The first piece of a line decides what the line is.
void take_line(const PIECE& p) {
    if (holds_rnews(p)) {
        finish_article(p.start);
        begin_article();
        return;
    }
    if (!spool_is_open()) return; // before the first article
    if (is_empty_line(p)) in_header = false;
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

// One pass over the text from its start; false when it turns out not to
// be the batch the earlier run's record was written for.
bool split_pass(PFILE* batch) {
    found_article = false;
    rest = REST::DROP;
    PIECE_READER reader{batch};
    PIECE piece;
    while (!pass.not_the_batch && read_piece(reader, piece)) {
        if (piece.line_start)
            take_line(piece);
        else
            take_rest_of_line(piece);
    }
    if (pf_error(batch)) read_failed(my_stuff.temp_name);
    if (!pass.not_the_batch) finish_article(reader.position);
    remove_spool();
    return !pass.not_the_batch && pass.ended >= pass.counted.articles;
}

void begin_filing(const BATCH_STATE& from) {
    pass.counted = pass.state = from;
    pass.ended = 0;
    pass.not_the_batch = false;
    if (!filing_begin(pass.name, batch_stamp, from)) write_failed(progress_path(pass.name).c_str());
}

} // namespace

void split_batch(PFILE* batch, const char* name, const RECOVERY& from) {
    batch_stamp = from.stamp ? from.stamp : plat_time();
    pass.name = name;
    begin_filing(from.state);
    if (!split_pass(batch)) {
        out_printf("zadaror: %s is not the batch its progress record was written for: it is "
                   "filed whole\n",
                   name);
        if (pf_seek(batch, 0, PF_SEEK_SET) != 0) read_failed(name);
        begin_filing(BATCH_STATE{});
        split_pass(batch);
    }
    if (!found_article) out_printf("zadaror: not a news file or no msgs found.\n");
    if (!filing_rest(pass.state)) write_failed(progress_path(name).c_str());
}

} // namespace zadaror
