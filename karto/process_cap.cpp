// Cutting the batch's text into articles and filing them: each article
// ends where its "#! rnews" count says when the count is right, else at
// the next "#! rnews" line. What an earlier run stored of the batch is
// read over; an article cut off at the end of the text is not stored.
#include "karto/karto.h"

#include "platform/clock.h"
#include "platform/output.h"

#include <cerrno>

namespace karto {

namespace {

// Reads lines up to the first "#! rnews" line (left in buf); false when
// the batch has none.
bool find_first_article() {
    getchunk();
    int n;
    while ((n = getstring(input.buf)) > 0)
        if (holds_delim(input.buf, static_cast<size_t>(n))) return true;
    return false;
}

// The article count stays in one place on the console; "l" marks an
// article that goes through the spool file.
void show_progress() {
    out_printf("%-4d %c\b\b\b\b\b\b", static_cast<int>(input.number), output.use_file ? 'l' : ' ');
}

// Collects the body of the article into OutBuff (or the spool file), up
// to its end.
void collect_body() {
    int n;
    while ((n = article_line(input.buf)) > 0) store_line(input.buf, static_cast<size_t>(n));
}

// Collects the next article, header and body, ended by the separator.
void collect_article() {
    get_header_data(input.buf);
    if (input.ended == ARTICLE_ENDS::NOT_YET) collect_body();
    addtobuf(ARTICLE_END, sizeof ARTICLE_END - 1);
}

// Where the article just read ends in the text.
long article_end() {
    return input.ended == ARTICLE_ENDS::AT_RNEWS_LINE ? input.rnews_line_start : text_position();
}

// After an article: the count of the next one, whose "#! rnews" line is
// read when the article ended at its count; false at the end of the text.
bool next_article(int32_t* msg_size) {
    if (input.ended == ARTICLE_ENDS::AT_COUNT) {
        int n = getstring(input.buf);
        if (n == 0) return false;
        if (!has_delim(input.buf, static_cast<size_t>(n))) return false; // the count check saw one
    } else if (input.ended != ARTICLE_ENDS::AT_RNEWS_LINE) {
        return false;
    }
    *msg_size = get_size(input.buf);
    return true;
}

// An article that runs to the end of the text without a right count is
// cut off when its count reaches beyond that end, or when the compressed
// data ended early (an article whose count is right ends at its count).
bool cut_off(bool cut_short) {
    return input.ended == ARTICLE_ENDS::AT_END_OF_TEXT &&
           (input.cut.wanted > text_size() || cut_short);
}

enum class PASS { DONE, INCOMPLETE, NOT_THE_BATCH };

// Reads the articles that run.from counts without storing them; false
// when the text does not match what the record says of them (another
// batch under the same name).
bool pass_over(const BATCH_RUN& run, int32_t* msg_size, bool* more) {
    long end = 0;
    for (int32_t k = 0; k < run.from.articles; k++) {
        if (!*more) return false;
        output.use_file = *msg_size >= static_cast<int32_t>(CHUNK) ? 1 : 0;
        cut_article(*msg_size);
        collect_article();
        end = article_end();
        *more = next_article(msg_size);
        if (output.spool) remove_spool();
    }
    return run.from.articles == 0 || (end == run.from.offset && run.from.last_id == header.msgid);
}

// Files the articles of the text that run.from does not count; state
// keeps what is counted.
PASS file_articles(const BATCH_RUN& run, int32_t stamp, BATCH_STATE* state) {
    int32_t msg_size = get_size(input.buf);
    bool more = true;
    if (!pass_over(run, &msg_size, &more)) return PASS::NOT_THE_BATCH;
    while (more) {
        input.number++;
        output.use_file = msg_size >= static_cast<int32_t>(CHUNK) ? 1 : 0;
        show_progress();
        cut_article(msg_size);
        collect_article();
        if (cut_off(run.cut_short)) return PASS::INCOMPLETE;
        long end = article_end();
        more = next_article(&msg_size);
        store_article(stamp);
        state->articles++;
        state->offset = end;
        state->last_id = header.msgid;
        if (filing_due()) commit_groups(*state);
    }
    return run.cut_short ? PASS::INCOMPLETE : PASS::DONE;
}

// Starts the text again from its first article.
void rewind_text() {
    if (pf_seek(input.temp_file, 0, PF_SEEK_SET) != 0)
        errormsgf("reading from uncompressed bacth file - errno %d", errno);
    start_text(text_size());
    find_first_article();
}

void begin_filing(const char* name, int32_t stamp, const BATCH_STATE& from) {
    if (!filing_begin(name, stamp, from))
        errormsgf("cannot write progress record %s - errno %d", progress_path(name).c_str(), errno);
}

} // namespace

// Files the articles of the open text temp_file. All articles of one batch
// carry one time stamp, taken when its first "#! rnews" line is found (or
// by the run that began it). The group files are closed at the end, and
// the batch's progress record rests: the batch is stored whole, or waits.
FILED process_cap(const BATCH_RUN& run) {
    bool found = find_first_article();
    output.news[0] = 0;
    if (!found && run.cut_short) { // not even its first article has come
        messagef("%s is incomplete: none of its articles is whole yet", run.name);
        return FILED::INCOMPLETE;
    }
    if (!found) {
        message("not a news file or no msgs found.");
        return FILED::NOT_NEWS;
    }
    int32_t stamp = run.stamp ? run.stamp : plat_time();
    BATCH_STATE state = run.from;
    begin_filing(run.name, stamp, state);
    PASS pass = file_articles(run, stamp, &state);
    if (pass == PASS::NOT_THE_BATCH) {
        messagef("%s is not the batch its progress record was written for: it is filed whole",
                 run.name);
        state = BATCH_STATE{};
        begin_filing(run.name, stamp, state);
        rewind_text();
        BATCH_RUN whole = run;
        whole.from = state;
        pass = file_articles(whole, stamp, &state);
    }
    if (output.spool) remove_spool();
    close_group_files();
    if (!filing_rest(state))
        errormsgf("cannot write progress record %s - errno %d", progress_path(run.name).c_str(),
                  errno);
    if (pass == PASS::DONE) return FILED::WHOLE;
    messagef("%s is incomplete: %ld of its articles are stored, the rest waits for the next run",
             run.name, static_cast<long>(state.articles));
    return FILED::INCOMPLETE;
}

} // namespace karto
