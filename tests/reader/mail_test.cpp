#include "compose_fixture.h"
#include "reader/viewer/compose.h"
#include "tests/support/faults.h"

namespace {

using Mail = ComposeTest;
using V = std::vector<std::string>;

TEST_F(Mail, a_reply_quotes_the_article_and_mails_it_to_its_author) {
    TestArticle article(ANSWERED);
    set_body("my answer\n");
    // "S", ESC and an extended key whose scan code is the letter s are passed over.
    con_script_keys(std::string("yS\x1b\0s", 5) + "s" + "x");
    mail_reply(article.get(), "wheels");
    EXPECT_EQ(seen(1),
              "\nIn article <42@far.example.com> you write:\n\n > \n > Round ones\n > are best.\n");
    EXPECT_EQ(args("mail", 1), (V{"-s", "Re: wheels", "ann@far.example.com"}));
    EXPECT_EQ(recorded("mail.1.in"), "my answer\n");
    EXPECT_EQ(trimmed(con_row_text(23)), "Mail reply addressed to: ann@far.example.com");
    EXPECT_EQ(message_line(), "-- Press any key to continue --");
    EXPECT_TRUE(left_behind().empty());
}

// The viewer holds a long line in several rows; the quote gives it back as
// one line with one mark in front.
TEST_F(Mail, a_long_line_is_quoted_as_one_line) {
    std::string line = "I really feel the need for a knowledgable hockey observer to explain this "
                       "year's playoffs to me.\n";
    write_file(news->root() + "/group", "From: a@b.org\n\n" + line + "--\n@@@@END\n");
    ARTICLE* article = load_article((news->root() + "/group").c_str(), 0);
    ASSERT_NE(article->body->next->next, nullptr);
    con_script_keys("yax");
    mail_reply(article, "hockey");
    free_article(article);
    EXPECT_EQ(seen(1), "\nIn article  <none>  you write:\n\n > \n > " + line + " > --\n");
}

TEST_F(Mail, a_reply_without_quote_starts_empty_and_an_abort_sends_nothing) {
    TestArticle article(ANSWERED);
    con_script_keys("nax");
    mail_reply(article.get(), "wheels");
    EXPECT_EQ(seen(1), "");
    EXPECT_FALSE(ran("mail", 1));
    EXPECT_TRUE(left_behind().empty());
}

TEST_F(Mail, edit_again_runs_the_editor_once_more_before_sending) {
    TestArticle article(ANSWERED);
    con_script_keys("nees"
                    "x");
    mail_reply(article.get(), "wheels");
    EXPECT_TRUE(ran("edit", 3));
    EXPECT_FALSE(ran("edit", 4));
    EXPECT_EQ(args("edit", 1), (V{"reply.tmp"}));
    EXPECT_TRUE(ran("mail", 1));
    EXPECT_TRUE(left_behind().empty());
}

TEST_F(Mail, an_article_without_an_author_shows_the_placeholder_address) {
    TestArticle article("Subject: anonymous\n\ntext\n");
    con_script_keys("nax");
    mail_reply(article.get(), "anonymous");
    EXPECT_EQ(con_row_text(23).substr(0, 40), "  Mail reply addressed to:  < no name > ");
}

TEST_F(Mail, no_message_file_means_nothing_is_sent) {
    TestArticle article(ANSWERED);
    set_faults("open=reply.tmp");
    con_script_keys("x");
    mail_reply(article.get(), "wheels");
    EXPECT_EQ(message_line(), "*** Cannot open temp file - press any key to continue ***");
    con_script_keys("x");
    mail_article(article.get());
    EXPECT_FALSE(ran("edit", 1));
    EXPECT_FALSE(ran("mail", 1));
}

// Subjects and addresses from an article, and addresses typed, hold
// characters that a shell would act on; they reach mail as they are and run
// nothing. (A "(" ends an address taken from an article.)
TEST_F(Mail, shell_characters_in_subject_and_address_stay_plain_arguments) {
    const std::string from = "a;b|c>d)`touch${IFS}pwned`&e'f$HOME@evil.org";
    const std::string typed = "x$(touch pwned2);y|z>w`touch pwned3`&'\"@evil.org";
    const std::string subject =
        "x; touch pwned4 | cat > out $(touch pwned5) `touch pwned6` & 'q' \"dq\"";
    TestArticle article("From: Mallory <" + from + ">\n\nhi\n");
    con_script_keys("nsx");
    mail_reply(article.get(), subject.c_str());
    EXPECT_EQ(args("mail", 1), (V{"-s", "Re: " + subject, from}));
    con_script_keys("nsx");
    con_script_line(typed);
    mail_reply_to(article.get(), subject.c_str());
    EXPECT_EQ(args("mail", 2), (V{"-s", subject, typed}));
    con_script_line(typed);
    con_script_keys("yx");
    mail_article(article.get());
    EXPECT_EQ(args("mail", 3), (V{typed}));
    EXPECT_EQ(left_behind(), (std::set<std::string>{}));
}

TEST_F(Mail, an_address_that_looks_like_an_option_is_not_mailed_to) {
    TestArticle article("From: -oQ/tmp/x@evil.org\n\nhi\n");
    con_script_keys("nsx");
    mail_reply(article.get(), "s");
    EXPECT_FALSE(ran("mail", 1));
    EXPECT_EQ(message_line(), "*** Not sent: an address cannot begin with '-' - press any key ***");
    EXPECT_TRUE(left_behind().empty());
}

TEST_F(Mail, a_missing_mail_command_is_reported) {
    TestArticle article(ANSWERED);
    std::filesystem::remove(bin() + "/mail");
    con_script_keys("nsx");
    mail_reply(article.get(), "wheels");
    EXPECT_EQ(message_line(), "*** Couldn't run mail - press any key to continue ***");
    EXPECT_TRUE(left_behind().empty());
}

TEST_F(Mail, a_missing_editor_is_reported) {
    std::filesystem::remove(bin() + "/edit");
    con_script_keys("x");
    run_editor("reply.tmp");
    EXPECT_EQ(message_line(), "*** Couldn't run the editor - press any key to continue ***");
}

struct ALIAS_CASE {
    const char* name;
    const char* typed;
    const char* address;
};

void PrintTo(const ALIAS_CASE& c, std::ostream* os) {
    *os << c.name;
}

const char ALIASES[] = ";bob commented@out.org\n"
                       " bob indented@out.org\n"
                       "\n"
                       "bo\n"
                       "bobby \t bobby@real.org; his home\n"
                       "Bob bob@real.org the real bob\n"
                       "carol carol@real.org\n";

class Aliases : public ComposeTest, public ::testing::WithParamInterface<ALIAS_CASE> {};

TEST_P(Aliases, the_first_alias_that_begins_with_the_typed_text_gives_the_address) {
    write_file(news->root() + "/aliases", ALIASES);
    TestArticle article(ANSWERED);
    con_script_keys("n");
    con_script_line(GetParam().typed);
    con_script_keys("sx");
    mail_reply_to(article.get(), "wheels");
    EXPECT_EQ(args("mail", 1), (V{"-s", "wheels", GetParam().address}));
    EXPECT_TRUE(left_behind().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lookup, Aliases,
    ::testing::Values(ALIAS_CASE{"a_beginning_in_other_letter_case", "BOB", "bobby@real.org"},
                      ALIAS_CASE{"one_letter", "c", "carol@real.org"},
                      ALIAS_CASE{"no_alias_matches", "dave@else.org", "dave@else.org"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty answer is no beginning of an alias: nothing is mailed to the
// first alias of the file, or to anyone.
TEST_F(Mail, nothing_is_sent_without_an_address) {
    write_file(news->root() + "/aliases", ALIASES);
    TestArticle article(ANSWERED);
    con_script_keys("n");
    con_script_line("");
    con_script_keys("sx");
    mail_reply_to(article.get(), "wheels");
    EXPECT_EQ(message_line(), "*** Not sent: no address given - press any key ***");
    con_script_line("");
    con_script_keys("yx");
    mail_article(article.get());
    EXPECT_EQ(message_line(), "*** Not sent: no address given - press any key ***");
    EXPECT_FALSE(ran("mail", 1));
    EXPECT_TRUE(left_behind().empty());
}

TEST_F(Mail, without_an_aliases_file_the_typed_address_is_used) {
    TestArticle article(ANSWERED);
    con_script_keys("y");
    con_script_line("bob");
    con_script_keys("sx");
    mail_reply_to(article.get(), "wheels");
    EXPECT_EQ(args("mail", 1), (V{"-s", "wheels", "bob"}));
    EXPECT_EQ(seen(1).substr(0, 45), "\nIn article <42@far.example.com> you write:\n\n");
}

TEST_F(Mail, forwarding_sends_the_whole_article_between_cut_lines) {
    TestArticle article(ANSWERED);
    con_script_line("friend@near.org");
    con_script_keys("yx");
    mail_article(article.get());
    const std::string cut =
        "--------------------------------- cut here -----------------------------\n\n";
    EXPECT_EQ(recorded("mail.1.in"),
              "\nThis article was forwarded to you by fred@wren.example.org (Fred Q Public):\n\n" +
                  cut + ANSWERED + cut);
    EXPECT_EQ(args("mail", 1), (V{"friend@near.org"}));
    EXPECT_FALSE(ran("edit", 1));
    EXPECT_TRUE(left_behind().empty());
}

// What the screen shows decoded goes out as UTF-8 (the thread's subject, a
// typed address); the article itself, quoted or forwarded, keeps its bytes.
TEST_F(Mail, typed_and_shown_text_goes_out_as_utf8_and_the_article_as_stored) {
    const std::string latin1 = "From: J\xfcrgen <j@x.de>\n\nGr\xfc\xdf"
                               "e aus K\xf6ln\n";
    TestArticle article(latin1);
    con_script_keys("ysx");
    mail_reply(article.get(), "Grüße aus Köln");
    EXPECT_EQ(args("mail", 1), (V{"-s", "Re: Grüße aus Köln", "j@x.de"}));
    EXPECT_EQ(seen(1), "\nIn article  <none>  you write:\n\n > \n > Gr\xfc\xdf"
                       "e aus K\xf6ln\n");
    con_script_line("jürgen@straße.example");
    con_script_keys("yx");
    mail_article(article.get());
    EXPECT_EQ(args("mail", 2), (V{"jürgen@straße.example"}));
    EXPECT_NE(recorded("mail.2.in").find(latin1), std::string::npos);
}

TEST_F(Mail, forwarding_answered_no_sends_nothing) {
    TestArticle article(ANSWERED);
    con_script_line("friend@near.org");
    con_script_keys("Ynx");
    mail_article(article.get());
    EXPECT_FALSE(ran("mail", 1));
    EXPECT_TRUE(left_behind().empty());
}

} // namespace
