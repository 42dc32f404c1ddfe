// Cutting the decompressed batch into articles at its "#! rnews" lines.
#include "karto/karto.h"

#include "platform/clock.h"
#include "platform/output.h"

namespace {

// Reads lines up to the first "#! rnews" line (left in buf); false when
// the batch has none.
bool find_first_article() {
    getchunk();
    int n;
    while ((n = getstring(buf)) > 0)
        if (holds_delim(buf, static_cast<size_t>(n))) return true;
    return false;
}

// The article count stays in one place on the console; "l" marks an
// article that goes through the spool file.
void show_progress() {
    out_printf("%-4d %c\b\b\b\b\b\b", static_cast<int>(number), use_file ? 'l' : ' ');
}

// Collects the body of the article into OutBuff (or the spool file), up
// to the next "#! rnews" line, whose length goes to *msg_size. False when
// the batch ended first.
bool collect_body(int32_t* msg_size) {
    for (;;) {
        int n = getstring(buf);
        if (n == 0) return false;
        if (has_delim(buf, static_cast<size_t>(n))) {
            *msg_size = get_size(buf);
            return true;
        }
        store_line(buf, static_cast<size_t>(n));
    }
}

// Collects the next article, header and body, ended by the separator.
// False when the batch ended with it.
bool collect_article(int32_t* msg_size) {
    bool more = true;
    if (get_header_data(buf))
        more = collect_body(msg_size);
    else
        *msg_size = get_size(buf); // a "#! rnews" line inside the header
    addtobuf(ARTICLE_END, sizeof ARTICLE_END - 1);
    return more;
}

} // namespace

// Stores every article of the open batch temp_file. All articles of one
// batch carry the time stamp taken at its first "#! rnews" line. The
// group files are closed at the end.
void process_cap() {
    bool found = find_first_article();
    news[0] = 0;
    if (!found) {
        message("not a news file or no msgs found.");
        return;
    }
    int32_t stamp = plat_time();
    int32_t msg_size = get_size(buf);
    bool more = true;
    while (more) {
        number++;
        use_file = msg_size >= static_cast<int32_t>(CHUNK) ? 1 : 0;
        show_progress();
        more = collect_article(&msg_size);
        store_article(stamp);
    }
    close_group_files();
}
