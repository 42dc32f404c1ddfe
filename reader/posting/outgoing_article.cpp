// The outgoing article: its header lines in their order, then the body from
// the composition file. The same bytes go to the neighbour, to the post log
// and into the local newsbase.
#include "posting.h"

#include "reader/headers/headers.h"

#include "newsstore/newsstore.h"
#include "platform/clock.h"

#include <cstdio>

namespace wrenrd {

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

// Its lines; a last line without a line end counts too.
int count_lines(const std::string& body) {
    int lines = 0;
    for (char c : body) lines += c == '\n';
    return body.empty() || body.back() == '\n' ? lines : lines + 1;
}

// "Date: Thu, 24 Dec 2026 09:53:25 +0000", the time in UTC.
std::string date_line(int32_t stamp) {
    PLAT_TM tm = plat_gmtime(stamp);
    char line[64];
    std::snprintf(line, sizeof line, "Date: %s, %02d %s %04d %02d:%02d:%02d +0000\n",
                  WEEKDAYS[tm.wday], tm.mday, MONTHS[tm.mon], tm.year + 1900, tm.hour, tm.min,
                  tm.sec);
    return line;
}

// The group names as a news header lists them: separated by commas only,
// however the user separated them (a blank in the line makes a news
// server refuse the article).
std::string newsgroups_line(const char* groups) {
    std::string line = "Newsgroups: ";
    char name[GROUPS_SIZE];
    const char* separator = "";
    for (const char* p = next_group_name(groups, name); p; p = next_group_name(p, name)) {
        line += separator;
        line += name;
        separator = ",";
    }
    return line + "\n";
}

// "From: user@domain (name)", the name in encoded words when it is not
// ASCII; without a name, the address alone.
std::string from_line() {
    std::string head = std::string("From: ") + my_stuff.user + "@" + my_stuff.my_domain;
    if (!my_stuff.my_name[0]) return head + "\n";
    head += " (";
    return head + encode_header_text(my_stuff.my_name, {head.size(), true, true}) + ")\n";
}

// A field of free text, in encoded words where it is not ASCII.
std::string text_line(const std::string& name, const std::string& text) {
    return name + ": " + encode_header_text(text, {name.size() + 2, true}) + "\n";
}

// A field from the settings, left out when the setting is empty (a news
// server takes no field without text) or, for Reply-To, "-none-".
std::string setting_line(const std::string& name, const char* value) {
    if (!value[0] || (name == "Reply-To" && text_compare_nocase(value, "-none-") == 0)) return "";
    if (name == "Reply-To") return name + ": " + value + "\n";
    return text_line(name, value);
}

struct HEAD {
    std::string text;
    std::string subject; // the Subject value on one line
    int32_t stamp;
};

// Header lines 1 to 11, MIME lines before the last when the body or the
// subject is not ASCII, the last with the empty line that ends the header.
HEAD write_header(const POST_FIELDS& post, const std::string& body) {
    HEAD head;
    std::string subject = text_line("Subject", post.subject);
    head.subject = unfold(subject.substr(9, subject.size() - 10));
    head.text = std::string("Path: ") + my_stuff.my_site + "!" + my_stuff.user + "\n";
    head.text += from_line() + newsgroups_line(post.groups) + subject;
    head.text += std::string("Distribution: ") + post.distribution + "\n";
    char id[128];
    std::snprintf(id, sizeof id, "Message-ID: <%ldwrn@", static_cast<long>(message_id_stamp()));
    head.text += id + std::string(my_stuff.my_domain) + ">\n";
    std::vector<std::string> chain = reference_chain(post.references, "");
    if (!chain.empty()) head.text += "References: " + references_value(chain, true) + "\n";
    head.stamp = plat_time();
    head.text += date_line(head.stamp) + setting_line("Organization", my_stuff.my_organisation);
    head.text += setting_line("Reply-To", my_stuff.replyuser);
    if (has_8bit(body) || has_8bit(post.subject))
        for (const std::string& line : mime_header_lines()) head.text += line + "\n";
    head.text += "Lines: " + std::to_string(count_lines(body)) + "\n\n";
    return head;
}

} // namespace

std::string read_composition(PFILE* post_file) {
    std::string body;
    pf_seek(post_file, 0, PF_SEEK_SET);
    char piece[4096];
    for (size_t n; (n = pf_read(piece, sizeof piece, post_file)) > 0;) body.append(piece, n);
    return body;
}

bool write_outgoing_article(PFILE* data, PFILE* post_file, const POST_FIELDS& post, OUTGOING* out) {
    std::string body = text_as_utf8(read_composition(post_file));
    HEAD head = write_header(post, body);
    out->stamp = head.stamp;
    out->subject = head.subject;
    pf_write(head.text.data(), head.text.size(), data);
    pf_write(body.data(), body.size(), data);
    return pf_flush(data) == 0 && !pf_error(data);
}

} // namespace wrenrd
