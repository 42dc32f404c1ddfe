// Forwarding an article by mail ("m").
#include "compose.h"
#include "decoded_text.h"
#include "mail.h"
#include "viewer.h"

#include "reader/reader.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"

#include <string>
#include <vector>

namespace wrenrd {

namespace {

const char CUT_LINE[] =
    "--------------------------------- cut here -----------------------------\n\n";

void write_lines(PFILE* f, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        pf_write(line.data(), line.size(), f);
        pf_puts("\n", f);
    }
}

// The article as the viewer shows it, line for line: the mail is one text
// in UTF-8 that any mail reader shows as it is, whatever the character set
// and transfer encoding of the article (its MIME lines stay among the
// header lines, telling what it was).
void write_forward(PFILE* f, const ARTICLE* article) {
    pf_printf(f, "\nThis article was forwarded to you by %s@%s (%s):\n\n", my_stuff.user,
              my_stuff.my_domain, my_stuff.my_name);
    pf_puts(CUT_LINE, f);
    write_lines(f, article_header_lines(article));
    if (article->body) {
        pf_puts("\n", f);
        write_lines(f, article_body_lines(article, article_form(article)));
    }
    pf_puts(CUT_LINE, f);
}

// "Fwd: " and the article's subject.
MAIL_FIELDS forward_fields(const ARTICLE* article) {
    std::string subject = decoded_header(article, "Subject");
    return {"Fwd: " + (subject.empty() ? std::string("(no subject)") : subject), "", ""};
}

} // namespace

void mail_article(ARTICLE* article) {
    PFILE* f = create_reply_file();
    if (!f) return;
    show_status("");
    show_prompt("Who do you want to mail this article to? ");
    char address[ADDRESS_SIZE];
    con_gets(address, TYPED_ADDRESS_SIZE);
    write_forward(f, article);
    pf_close(f);
    char question[MESSAGE_WIDTH + 1];
    fit_message(question, "Send message to ", address, " (y/n)? ");
    std::string closing;
    if (ask_yes(question)) closing = send_mail(forward_fields(article), address, REPLY_FILE);
    finish_mail(closing);
}

} // namespace wrenrd
