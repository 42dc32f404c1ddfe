// Mail replies: "r" to the article's author, "R" to an address the user types.
#include "compose.h"
#include "decoded_text.h"
#include "mail.h"
#include "viewer.h"

#include "reader/headers/headers.h"
#include "reader/reader.h"

#include "platform/console/console.h"

#include <string>

namespace wrenrd {

namespace {

// The first steps of both replies: the message file, the reply address and,
// when the user wants it, the article quoted with an attribution line.
// False when the message file could not be made (already reported).
bool start_reply(ARTICLE* article, char* address) {
    PFILE* f = create_reply_file();
    if (!f) return false;
    char message_id[MESSAGE_ID_SIZE];
    get_reply_info(article, address, message_id);
    if (ask_yes("Quote article (y/n)? ")) {
        pf_printf(f, "\nIn article %s you write:\n\n", message_id);
        quote_body(f, article);
    }
    pf_close(f);
    return true;
}

// A reply under the given subject refers to the article: In-Reply-To its
// Message-ID (when it has a real one), References its References and that
// Message-ID.
MAIL_FIELDS reply_fields(ARTICLE* article, const std::string& subject) {
    char message_id[MESSAGE_ID_SIZE];
    std::vector<std::string> chain = answer_references(article, message_id);
    MAIL_FIELDS fields{subject, "", references_value(chain, false)};
    if (is_message_id(message_id)) fields.in_reply_to = message_id;
    return fields;
}

} // namespace

// "Re: " and the article's whole subject (the thread's when it has none).
void mail_reply(ARTICLE* article, const char* subject) {
    char address[ADDRESS_SIZE];
    if (!start_reply(article, address)) return;
    std::string answered = decoded_header(article, "Subject");
    MAIL_FIELDS fields =
        reply_fields(article, reply_subject(answered.empty() ? subject : answered));
    std::string closing;
    if (send_or_edit(REPLY_FILE,
                     "Mail reply:   (S)end, (A)bort, or (E)dit again? (S/A/E):", address) == 's')
        closing = send_reply(fields, address);
    finish_mail(closing);
}

void mail_reply_to(ARTICLE* article, const char* subject) {
    char address[ADDRESS_SIZE];
    if (!start_reply(article, address)) return;
    show_message("Send reply to who (aliases allowed): ");
    con_gets(address, TYPED_ADDRESS_SIZE);
    look_up_alias(address);
    std::string closing;
    if (send_or_edit(REPLY_FILE,
                     "Mail article:   (S)end, (A)bort, or (E)dit again? (S/A/E):", nullptr) == 's')
        closing = send_reply(reply_fields(article, subject), address);
    finish_mail(closing);
}

} // namespace wrenrd
