// The outgoing article: its header lines in their order, then the body from
// the composition file. The same bytes go to the neighbour, to the post log
// and into the local newsbase.
#include "posting.h"

#include "platform/clock.h"

int32_t last_post_stamp = 0;

namespace {

const char* const WEEKDAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The number of a Message-ID: the current second, but always above the one
// of the run's previous post, so that two posts in one second do not carry
// the same Message-ID.
int32_t message_id_stamp() {
    int32_t stamp = plat_time();
    if (last_post_stamp != 0 && stamp <= last_post_stamp) stamp = last_post_stamp + 1;
    last_post_stamp = stamp;
    return stamp;
}

int count_pieces(PFILE* post_file) {
    pf_seek(post_file, 0, PF_SEEK_SET);
    char piece[PIECE_MAX];
    int lines = 0;
    while (read_piece(post_file, piece, sizeof piece) > 0) lines++;
    return lines;
}

void write_date(PFILE* data, int32_t stamp) {
    PLAT_TM tm = plat_gmtime(stamp);
    pf_printf(data, "Date: %s, %02d %s %02d %02d:%02d:%02d GMT\n", WEEKDAYS[tm.wday], tm.mday,
              MONTHS[tm.mon], tm.year % 100, tm.hour, tm.min, tm.sec);
}

// The group names as a news header lists them: separated by commas only,
// however the user separated them (a blank in the line makes a news
// server refuse the article).
void write_newsgroups(PFILE* data, const char* groups) {
    pf_puts("Newsgroups: ", data);
    char name[GROUPS_SIZE];
    const char* separator = "";
    for (const char* p = next_group_name(groups, name); p; p = next_group_name(p, name)) {
        pf_printf(data, "%s%s", separator, name);
        separator = ",";
    }
    pf_puts("\n", data);
}

// Header lines 1 to 11, the last with the empty line that ends the header.
int32_t write_header(PFILE* data, const char* groups, const char* subject, const char* distribution,
                     const char* references, int lines) {
    pf_printf(data, "Path: %s!%s\n", my_stuff.my_site, my_stuff.user);
    pf_printf(data, "From: %s@%s (%s)\n", my_stuff.user, my_stuff.my_domain, my_stuff.my_name);
    write_newsgroups(data, groups);
    pf_printf(data, "Subject: %s\n", subject);
    pf_printf(data, "Distribution: %s\n", distribution);
    pf_printf(data, "Message-ID: <%ldwrn@%s>\n", static_cast<long>(message_id_stamp()),
              my_stuff.my_domain);
    if (references[0]) pf_printf(data, "References: %s\n", references);
    int32_t stamp = plat_time();
    write_date(data, stamp);
    pf_printf(data, "Organization: %s\n", my_stuff.my_organisation);
    if (text_compare_nocase(my_stuff.replyuser, "-none-") != 0)
        pf_printf(data, "Reply-To: %s\n", my_stuff.replyuser);
    pf_printf(data, "Lines: %d\n\n", lines);
    return stamp;
}

} // namespace

bool write_outgoing_article(PFILE* data, PFILE* post_file, const char* groups, const char* subject,
                            const char* distribution, const char* references, int32_t* stamp) {
    int lines = count_pieces(post_file);
    *stamp = write_header(data, groups, subject, distribution, references, lines);
    pf_seek(post_file, 0, PF_SEEK_SET);
    char piece[PIECE_MAX];
    for (size_t n; (n = read_piece(post_file, piece, sizeof piece)) > 0;) pf_write(piece, n, data);
    return pf_flush(data) == 0 && !pf_error(data);
}
