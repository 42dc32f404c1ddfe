// Forwarding an article by mail ("m").
#include "compose.h"
#include "mail.h"

#include "platform/console/console.h"

#include <string>

namespace {

const char CUT_LINE[] =
    "--------------------------------- cut here -----------------------------\n\n";

void write_forward(PFILE* f, const ARTICLE* article) {
    pf_printf(f, "\nThis article was forwarded to you by %s@%s (%s):\n\n", my_stuff.user,
              my_stuff.my_domain, my_stuff.my_name);
    pf_puts(CUT_LINE, f);
    write_article_rows(f, article);
    pf_puts(CUT_LINE, f);
}

// "Fwd: " and the article's subject.
MAIL_FIELDS forward_fields(const ARTICLE* article) {
    std::string subject = article_header(article, "Subject");
    return {"Fwd: " + (subject.empty() ? std::string("(no subject)") : subject), "", ""};
}

} // namespace

void mail_article(ARTICLE* article) {
    PFILE* f = create_reply_file();
    if (!f) return;
    show_status("");
    show_prompt("Who do you want to mail this article to? ");
    char address[ADDRESS_SIZE];
    con_gets(address, ADDRESS_SIZE);
    write_forward(f, article);
    pf_close(f);
    char question[MESSAGE_WIDTH + 1];
    fit_message(question, "Send message to ", address, " (y/n)? ");
    std::string closing;
    if (ask_yes(question)) closing = send_mail(forward_fields(article), address, REPLY_FILE);
    finish_mail(closing);
}
