// Composing a post: groups, subject, quote and signature in the composition
// file, the editor, and the send-or-edit question.
#include "posting.h"

#include "platform/console/console.h"
#include "platform/filesys.h"
#include "reader/viewer/compose.h"

#include <cstring>
#include <string>

namespace {

const char NO_POST_FILE[] = "*** couldn't open temp article file - press any key ***";
const char POST_FILE_LOST[] =
    "*** couldn't read temp article file - nothing sent - press any key ***";
const char NODE_TOO_LONG[] =
    "*** Can't post: the node name is longer than 13 characters - press any key ***";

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

// The caller's subject, or the one the user types into its buffer.
void ask_subject(char* subject, int subject_size) {
    if (subject[0]) {
        show_prompt("Change Subject? ");
        if (read_choice("yn") == 'n') return;
        show_prompt("Subject: ");
    } else {
        show_prompt("Subject? ");
    }
    con_gets(subject, subject_size);
}

// A follow-up refers to the article it answers (message_id, for the
// References line, quoted or not; none when the article has no Message-ID)
// and quotes it when the user wants it.
void quote_article(PFILE* f, ARTICLE* article, char* message_id) {
    char address[POST_TEXT_SIZE], found[MESSAGE_ID_SIZE];
    get_reply_info(article, address, found);
    if (std::strcmp(found, " <none> ") != 0) copy_text(message_id, found, MESSAGE_ID_SIZE);
    if (!ask_yes("Quote article (y/n)? ")) return;
    pf_printf(f, "\nIn article %s %s writes:\n\n", found, address);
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

void send_composed(const char* groups, const char* subject, const char* message_id) {
    PFILE* f = pf_open(POST_FILE, "rt");
    if (!f) {
        post_notice(POST_FILE_LOST);
        return;
    }
    send_article(f, groups, subject, "world", message_id);
    pf_close(f);
}

} // namespace

// article is the one followed up, or none for a new post; subject is the
// caller's buffer and receives a changed subject.
void post_article(ARTICLE* article, const char* proposed_groups, char* subject, int subject_size) {
    if (std::strlen(my_stuff.my_site) > NODE_NAME_MAX) {
        post_notice(NODE_TOO_LONG);
        return;
    }
    PFILE* f = pf_open(POST_FILE, "wt");
    if (!f) {
        post_notice(NO_POST_FILE);
        return;
    }
    char groups[GROUPS_SIZE];
    char message_id[MESSAGE_ID_SIZE] = "";
    copy_text(groups, proposed_groups, sizeof groups);
    show_status("");
    ask_groups(groups);
    if (!check_post_groups(groups)) {
        pf_close(f);
        plat_remove(POST_FILE);
        return;
    }
    ask_subject(subject, subject_size);
    if (article) quote_article(f, article, message_id);
    append_signature(f);
    pf_close(f);
    if (send_or_edit(POST_FILE, "   (S)end, (A)bort, or (E)dit again? (S/A/E):", nullptr) == 's')
        send_composed(groups, subject, message_id);
    plat_remove(POST_FILE);
}
