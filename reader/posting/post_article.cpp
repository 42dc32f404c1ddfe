// Composing a post: groups, subject, quote and signature in the composition
// file, the editor, and the send-or-edit question.
#include "posting.h"

#include "reader/headers/headers.h"
#include "reader/reader.h"
#include "reader/viewer/compose.h"
#include "reader/viewer/decoded_text.h"
#include "reader/viewer/viewer.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"
#include "platform/filesys.h"

#include <string>
#include <vector>

namespace wrenrd {

namespace {

const char NO_POST_FILE[] = "*** couldn't open temp article file - press any key ***";
const char POST_FILE_LOST[] =
    "*** couldn't read temp article file - nothing sent - press any key ***";
const char NO_SUBJECT[] = "*** Can't post without a subject - press any key ***";
const char NO_NEIGHBOUR[] = "*** Can't post: mailserv names no UUCP neighbour - press any key ***";

// The proposed groups, or the ones the user types instead.
void ask_groups(char* groups) {
    if (groups[0]) {
        char question[MESSAGE_WIDTH + 1];
        fit_message(question, "Group: ", groups, ", post to *this* group (y/n)?");
        if (ask_yes(question)) return;
    }
    show_prompt("Newsgroups? ");
    con_gets(groups, GROUPS_SIZE);
}

// The caller's subject, or the one the user types into its buffer. True
// when the user typed one.
bool ask_subject(char* subject, int subject_size) {
    if (subject[0]) {
        show_prompt("Change Subject? ");
        if (read_choice("yn") == 'n') return false;
        show_prompt("Subject: ");
    } else {
        show_prompt("Subject? ");
    }
    con_gets(subject, subject_size);
    return true;
}

// A news server takes no header field without text.
bool has_text(const char* subject) {
    for (const char* p = subject; *p; p++)
        if (*p != ' ' && *p != '\t') return true;
    return false;
}

// What a follow-up says of the article it answers: "Re: " and the subject
// (the article's whole Subject line when the user kept the thread's), and
// the article's References followed by its Message-ID.
struct ANSWER {
    std::string subject;
    std::string references;
};

ANSWER answer_to(ARTICLE* article, const char* subject, bool typed) {
    std::string answered = typed ? "" : decoded_header(article, "Subject");
    char message_id[MESSAGE_ID_SIZE];
    std::vector<std::string> chain = answer_references(article, message_id);
    return {reply_subject(answered.empty() ? subject : answered), references_value(chain, false)};
}

// A follow-up quotes the article it answers when the user wants it (with
// its Message-ID, or the placeholder for none, in the attribution line).
void quote_article(PFILE* f, ARTICLE* article) {
    if (!ask_yes("Quote article (y/n)? ")) return;
    char address[ADDRESS_SIZE], message_id[MESSAGE_ID_SIZE];
    get_reply_info(article, address, message_id);
    pf_printf(f, "\nIn article %s %s writes:\n\n", message_id, address);
    quote_body(f, article);
}

// The signature file below the home directory, copied unchanged.
void append_signature(PFILE* f) {
    if (!my_stuff.signature[0]) return;
    std::string path = std::string(my_stuff.home) + my_stuff.signature;
    PFILE* signature = pf_open(path.c_str(), "rt");
    if (!signature) return;
    char piece[78];
    for (size_t n; (n = read_piece(signature, piece, sizeof piece)) > 0;) pf_write(piece, n, f);
    pf_close(signature);
}

void send_composed(const char* groups, const ANSWER& post) {
    PFILE* f = pf_open(POST_FILE, "rt");
    if (!f) {
        post_notice(POST_FILE_LOST);
        return;
    }
    send_article(f, groups, post.subject.c_str(), "world", post.references.c_str());
    pf_close(f);
}

} // namespace

// article is the one followed up, or none for a new post; subject is the
// caller's buffer and receives a changed subject.
void post_article(ARTICLE* article, const char* proposed_groups, char* subject, int subject_size) {
    if (!neighbour_is_named()) {
        post_notice(NO_NEIGHBOUR);
        return;
    }
    PFILE* f = pf_open(POST_FILE, "wt");
    if (!f) {
        post_notice(NO_POST_FILE);
        return;
    }
    char groups[GROUPS_SIZE];
    copy_text(groups, proposed_groups, sizeof groups);
    show_status("");
    ask_groups(groups);
    if (!check_post_groups(groups)) {
        pf_close(f);
        plat_remove(POST_FILE);
        return;
    }
    bool typed = ask_subject(subject, subject_size);
    if (!has_text(subject)) {
        pf_close(f);
        plat_remove(POST_FILE);
        post_notice(NO_SUBJECT);
        return;
    }
    ANSWER post{subject, ""};
    if (article) {
        post = answer_to(article, subject, typed);
        quote_article(f, article);
    }
    append_signature(f);
    pf_close(f);
    if (send_or_edit(POST_FILE, "   (S)end, (A)bort, or (E)dit again? (S/A/E):", nullptr) == 's')
        send_composed(groups, post);
    plat_remove(POST_FILE);
}

} // namespace wrenrd
