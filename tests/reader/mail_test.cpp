#include "compose_fixture.h"
#include "reader/screens/screens.h"
#include "reader/viewer/compose.h"
#include "reader/viewer/viewer.h"
#include "reader_fixture.h"
#include "tests/support/faults.h"
#include "tests/support/header_check.h"

using namespace wrenrd;

namespace {

using Mail = ComposeTest;
using V = std::vector<std::string>;

// The message of a forward of that text.
std::string forwarded(const std::string& text) {
    const std::string cut =
        "--------------------------------- cut here -----------------------------\n\n";
    return "\nThis article was forwarded to you by fred@wren.example.org (Fred Q Public):\n\n" +
           cut + text + cut;
}

TEST_F(Mail, a_reply_quotes_the_article_and_mails_it_to_its_author) {
    TestArticle article(ANSWERED);
    set_body("my answer\n");
    // "S", ESC, an extended key whose scan code is the letter s and a typed
    // character whose lowest byte is the letter a are passed over.
    con_script_keys(std::string("yS\x1b\0s", 5) + "\u0161" + "s" + "x");
    mail_reply(article.get(), "wheels");
    EXPECT_EQ(seen(1),
              "\nIn article <42@far.example.com> you write:\n\n > \n > Round ones\n > are best.\n");
    EXPECT_EQ(args("mail", 1),
              (V{"-s", "Re: wheels", "-a", "In-Reply-To: <42@far.example.com>", "-a",
                 "References: <42@far.example.com>", "ann@far.example.com"}));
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
    EXPECT_EQ(args("mail", 3), (V{"-s", "Fwd: (no subject)", typed}));
    EXPECT_EQ(left_behind(), (std::set<std::string>{}));
}

TEST_F(Mail, an_address_that_looks_like_an_option_is_not_mailed_to) {
    TestArticle article("From: -oQ/tmp/x@evil.org\n\nhi\n");
    con_script_keys("nsx");
    mail_reply(article.get(), "s");
    EXPECT_FALSE(ran("mail", 1));
    EXPECT_EQ(message_line(), "*** Not sent: an address cannot begin with '-' - press any key ***");
    expect_kept("The message", home() + "/dead.letter");
    EXPECT_TRUE(left_behind().empty());
}

struct KEPT_CASE {
    const char* name;
    const char* faults;
    bool without_home;
    std::string kept_in; // below the news root; none: not kept
};

void PrintTo(const KEPT_CASE& c, std::ostream* os) {
    *os << c.name;
}

class KeptLetters : public ComposeTest, public ::testing::WithParamInterface<KEPT_CASE> {};

// A "dead.letter" that cannot be written in the home directory goes to
// the news directory, else to the current directory; each reply not sent
// is added behind the ones before.
TEST_P(KeptLetters, a_reply_not_sent_is_kept_where_it_can_be) {
    const KEPT_CASE& c = GetParam();
    if (c.without_home) std::filesystem::remove_all(home());
    set_faults(c.faults);
    make_fail("mail", "mail: no route\n");
    TestArticle article(ANSWERED);
    const std::string entry = "To: ann@far.example.com\nSubject: Re: wheels\n\n";
    for (const char* body : {"first\n", "second, no line end"}) {
        set_body(body);
        con_script_keys("nsx");
        mail_reply(article.get(), "wheels");
    }
    EXPECT_EQ(message_line(), "*** Not sent: mail: no route - press any key ***");
    if (c.kept_in.empty()) {
        EXPECT_EQ(status_line(), "*** The message could not be kept anywhere ***");
        return;
    }
    expect_kept("The message", news->root() + c.kept_in);
    EXPECT_EQ(read_file(news->root() + c.kept_in),
              entry + "first\n" + entry + "second, no line end\n");
}

INSTANTIATE_TEST_SUITE_P(
    Places, KeptLetters,
    ::testing::Values(KEPT_CASE{"in_the_home_directory", "", false, "/home/dead.letter"},
                      KEPT_CASE{"without_a_home_in_the_news_dir", "", true, "/news/dead.letter"},
                      KEPT_CASE{"news_refused_too_in_the_current_dir", "open=news/dead.letter",
                                true, "/work/dead.letter"},
                      KEPT_CASE{"nowhere", "open=dead.letter", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A forward holds nothing the user wrote: the article is still there.
TEST_F(Mail, a_forward_not_sent_is_not_kept) {
    make_fail("mail", "mail: no route\n");
    TestArticle article(ANSWERED);
    con_script_line("friend@near.org");
    con_script_keys("yx");
    mail_article(article.get());
    EXPECT_EQ(message_line(), "*** Not sent: mail: no route - press any key ***");
    EXPECT_FALSE(file_exists(home() + "/dead.letter"));
    EXPECT_TRUE(left_behind().empty());
}

// An address longer than a row (and the 79 characters a typed one may
// have) reaches mail whole; the row that shows it cuts it.
TEST_F(Mail, a_long_address_is_mailed_to_whole) {
    const std::string address = std::string(100, 'l') + "@far.example.com";
    TestArticle article("From: Long <" + address + ">\n\nhi\n");
    con_script_keys("nsx");
    mail_reply(article.get(), "s");
    EXPECT_EQ(args("mail", 1), (V{"-s", "Re: s", address}));
    EXPECT_EQ(trimmed(con_row_text(23)), "Mail reply addressed to: " + address.substr(0, 52));
}

struct MAIL_FAILURE {
    const char* name;
    std::string said; // by the stand-in; none: it is removed
    std::string message;
};

void PrintTo(const MAIL_FAILURE& c, std::ostream* os) {
    *os << c.name;
}

class MailFailures : public ComposeTest, public ::testing::WithParamInterface<MAIL_FAILURE> {};

// What the user wrote is kept in "dead.letter" in the home directory.
TEST_P(MailFailures, a_mail_that_mail_did_not_take_is_told_and_kept) {
    TestArticle article(ANSWERED);
    if (GetParam().name == std::string("missing"))
        std::filesystem::remove(bin() + "/mail");
    else
        make_fail("mail", GetParam().said);
    set_body("my answer\n");
    con_script_keys("nsx");
    mail_reply(article.get(), "wheels");
    EXPECT_EQ(message_line(), GetParam().message);
    expect_kept("The message", home() + "/dead.letter");
    EXPECT_EQ(read_file(home() + "/dead.letter"),
              "To: ann@far.example.com\nSubject: Re: wheels\n\nmy answer\n");
    EXPECT_TRUE(left_behind().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MailFailures,
    ::testing::Values(
        MAIL_FAILURE{"missing", "",
                     "*** Not sent: mail: No such file or directory - press any key ***"},
        MAIL_FAILURE{"what_it_said", "mail: invalid option -- 'a'\nusage: mail ...\n",
                     "*** Not sent: mail: invalid option -- 'a' - press any key ***"},
        MAIL_FAILURE{"a_long_message_is_cut", "send-mail: " + std::string(80, 'x') + "\n",
                     "*** Not sent: send-mail: " + std::string(31, 'x') +
                         "... - press any key ***"},
        MAIL_FAILURE{"nothing_said", "",
                     "*** Not sent: mail ended with exit code 1 - press any key ***"}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply refers to the article's References and its Message-ID; "R"
// keeps the subject as it is, and a subject that is already a reply is
// not made one twice.
TEST_F(Mail, replies_refer_to_the_whole_chain) {
    TestArticle article("From: ann@far.example.com\nSubject: RE: wheels\n"
                        "References: <1@a.b>\n <2@a.b>\nMessage-ID: <3@a.b>\n\nhi\n");
    con_script_keys("nsx");
    mail_reply(article.get(), "wheels");
    const V refs{"-a", "In-Reply-To: <3@a.b>", "-a", "References: <1@a.b> <2@a.b> <3@a.b>"};
    V expected{"-s", "Re: wheels"};
    expected.insert(expected.end(), refs.begin(), refs.end());
    expected.push_back("ann@far.example.com");
    EXPECT_EQ(args("mail", 1), expected);
    con_script_keys("n");
    con_script_line("bob@near.org");
    con_script_keys("sx");
    mail_reply_to(article.get(), "wheels");
    expected = {"-s", "wheels"};
    expected.insert(expected.end(), refs.begin(), refs.end());
    expected.push_back("bob@near.org");
    EXPECT_EQ(args("mail", 2), expected);
}

// An article without a real Message-ID gives no In-Reply-To; its
// References still go on.
TEST_F(Mail, a_reply_to_an_article_without_message_id_has_no_in_reply_to) {
    TestArticle article("From: ann@far.example.com\nReferences: <1@a.b>\n\nhi\n");
    con_script_keys("nsx");
    mail_reply(article.get(), "wheels");
    EXPECT_EQ(args("mail", 1),
              (V{"-s", "Re: wheels", "-a", "References: <1@a.b>", "ann@far.example.com"}));
}

TEST_F(Mail, text_beyond_ascii_goes_out_in_utf8_with_mime_lines_and_an_encoded_subject) {
    TestArticle article(ANSWERED);
    set_body("Gr\xc3\xbc\xc3\x9f"
             "e\nund caf\xe9\n");
    con_script_keys("n");
    con_script_line("ann@far.example.com");
    con_script_keys("sx");
    mail_reply_to(article.get(), "K\xc3\xb6ln");
    EXPECT_EQ(args("mail", 1),
              (V{"-s", "=?UTF-8?B?S8O2bG4=?=", "-a", "In-Reply-To: <42@far.example.com>", "-a",
                 "References: <42@far.example.com>", "-a", "MIME-Version: 1.0", "-a",
                 "Content-Type: text/plain; charset=UTF-8", "-a", "Content-Transfer-Encoding: 8bit",
                 "ann@far.example.com"}));
    EXPECT_EQ(recorded("mail.1.in"), "Gr\xc3\xbc\xc3\x9f"
                                     "e\nund caf\xc3\xa9\n");
    EXPECT_EQ(decoded_field(mail_sent(1), "Subject"), "K\xc3\xb6ln");
}

// An editor that exits with a status (vi's ":cq") may have left half a
// text: the question says so, and only "s" sends it.
TEST_F(Mail, an_editor_that_fails_is_named_and_its_text_sent_only_when_asked) {
    make_fail("edit", "");
    set_body("half an answer\n");
    TestArticle article(ANSWERED);
    con_script_keys("n");
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(
        mail_reply(article.get(), "wheels"),
        "\\| *editor edit exited with status 1: \\(A\\)bort, \\(E\\)dit "
        "again, \\(S\\)end anyway\\? *\\|");
    con_script_keys("nSax");
    mail_reply(article.get(), "wheels");
    EXPECT_FALSE(ran("mail", 1));
    con_script_keys("nsx");
    mail_reply(article.get(), "wheels");
    EXPECT_EQ(recorded("mail.1.in"), "half an answer\n");
    EXPECT_TRUE(left_behind().empty());
}

// The editor is named without its directory and cut to leave the question
// whole.
TEST_F(Mail, a_long_editor_name_is_cut_in_the_question) {
    const std::string editor = bin() + "/" + std::string(30, 'e');
    std::filesystem::copy_file(bin() + "/edit", editor);
    make_fail("edit", ""); // the copy is the same stand-in
    copy_text(my_stuff.editor, (editor + " %s").c_str(), sizeof my_stuff.editor);
    TestArticle article(ANSWERED);
    con_script_keys("n");
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(
        mail_reply(article.get(), "wheels"),
        "\\| *editor eeeeeeeee\\.\\.\\. exited with status 1: \\(A\\)bort, \\(E\\)dit again, "
        "\\(S\\)end anyway\\? *\\|");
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
    EXPECT_EQ(args("mail", 1), (V{"-s", "wheels", "-a", "In-Reply-To: <42@far.example.com>", "-a",
                                  "References: <42@far.example.com>", GetParam().address}));
    EXPECT_TRUE(left_behind().empty());
}

INSTANTIATE_TEST_SUITE_P(
    , Aliases,
    ::testing::Values(ALIAS_CASE{"in_other_letter_case", "BOB", "bobby@real.org"},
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
    EXPECT_EQ(args("mail", 1), (V{"-s", "wheels", "-a", "In-Reply-To: <42@far.example.com>", "-a",
                                  "References: <42@far.example.com>", "bob"}));
    EXPECT_EQ(seen(1).substr(0, 45), "\nIn article <42@far.example.com> you write:\n\n");
}

TEST_F(Mail, forwarding_sends_the_whole_article_between_cut_lines) {
    TestArticle article(ANSWERED);
    con_script_line("friend@near.org");
    con_script_keys("yx");
    mail_article(article.get());
    EXPECT_EQ(recorded("mail.1.in"), forwarded(ANSWERED));
    EXPECT_EQ(args("mail", 1), (V{"-s", "Fwd: wheels", "friend@near.org"}));
    EXPECT_FALSE(ran("edit", 1));
    EXPECT_TRUE(left_behind().empty());
}

// The thread's subject, decoded for the screen, goes out as UTF-8 (in
// encoded words); the quote of an article that declares no character set
// and is no UTF-8 is read in the Charset setting (ISO-8859-1 here).
TEST_F(Mail, a_shown_subject_and_a_latin1_quote_go_out_as_utf8) {
    const std::string latin1 = "From: J\xfcrgen <j@x.de>\n\nGr\xfc\xdf"
                               "e aus K\xf6ln\n";
    TestArticle article(latin1);
    con_script_keys("ysx");
    mail_reply(article.get(), "Grüße aus Köln");
    EXPECT_EQ(args("mail", 1),
              (V{"-s", "Re: =?UTF-8?B?R3LDvMOfZSBhdXMgS8O2bG4=?=", "-a", "MIME-Version: 1.0", "-a",
                 "Content-Type: text/plain; charset=UTF-8", "-a", "Content-Transfer-Encoding: 8bit",
                 "j@x.de"}));
    EXPECT_EQ(seen(1), "\nIn article  <none>  you write:\n\n > \n > Grüße aus Köln\n");
    EXPECT_EQ(recorded("mail.1.in"), seen(1));
}

// A KOI8-R article in quoted-printable with an encoded subject.
const std::string KOI8_ARTICLE = "From: ivan@x.example.ru\n"
                                 "Subject: =?KOI8-R?B?8NLJ18XU?=\n"
                                 "Message-ID: <7@x.example.ru>\n"
                                 "Content-Type: text/plain; charset=KOI8-R\n"
                                 "Content-Transfer-Encoding: quoted-printable\n"
                                 "\n"
                                 "=F0=D2=C9=D7=C5=D4, =CD=C9=D2!\n";
const V MIME_ARGS{"-a", "MIME-Version: 1.0",
                  "-a", "Content-Type: text/plain; charset=UTF-8",
                  "-a", "Content-Transfer-Encoding: 8bit"};

// A reply is one text in UTF-8: the quote as the viewer reads the article.
TEST_F(Mail, a_reply_quotes_an_article_of_another_charset_in_utf8) {
    TestArticle article(KOI8_ARTICLE);
    con_script_keys("ysx");
    mail_reply(article.get(), "thread");
    EXPECT_EQ(seen(1), "\nIn article <7@x.example.ru> you write:\n\n > \n > Привет, мир!\n");
    EXPECT_EQ(recorded("mail.1.in"), seen(1));
    EXPECT_EQ(decoded_field(mail_sent(1), "Subject"), "Re: Привет");
    const V sent = args("mail", 1);
    EXPECT_NE(std::search(sent.begin(), sent.end(), MIME_ARGS.begin(), MIME_ARGS.end()),
              sent.end());
}

// A forward is the article as the viewer shows it, line for line, in the
// mail's UTF-8 (its own MIME lines stay among its header lines).
TEST_F(Mail, a_forward_is_the_article_as_the_viewer_reads_it) {
    TestArticle article(KOI8_ARTICLE);
    con_script_line("friend@near.org");
    con_script_keys("yx");
    mail_article(article.get());
    EXPECT_EQ(recorded("mail.1.in"),
              forwarded("From: ivan@x.example.ru\nSubject: Привет\nMessage-ID: <7@x.example.ru>\n"
                        "Content-Type: text/plain; charset=KOI8-R\n"
                        "Content-Transfer-Encoding: quoted-printable\n\nПривет, мир!\n"));
    EXPECT_EQ(decoded_field(mail_sent(1), "Subject"), "Fwd: Привет");
    EXPECT_EQ(args("mail", 1).back(), "friend@near.org");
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

namespace {

class FollowupToPoster : public ComposeTest {
  protected:
    // Views the article (a thread of its own in comp.lang.c) with the keys.
    void view(ARTICLE* article, const std::string& keys) {
        THREAD thread{};
        char subject[SUBJECT_SIZE] = "wheels";
        thread.subject = subject;
        thread.count = 1;
        ART_ENTRY entry{1, 0, nullptr, nullptr};
        thread.articles = &entry;
        con_script_keys(keys);
        view_article(find_news_group("comp.lang.c"), article, &thread, 1, 1);
    }
};

// "f" on such an article asks; "y" mails a reply to the author, "n" sends
// nothing at all, and no post is made either way.
TEST_F(FollowupToPoster, a_follow_up_becomes_the_offer_of_a_mail_reply) {
    TestArticle article("From: ann@far.example.com\nSubject: wheels\nFollowup-To: poster\n"
                        "Message-ID: <1@a.b>\n\nhi\n");
    copy_text(article.get()->followup, "poster", sizeof article.get()->followup);
    view(article.get(), "fn\x1b");
    EXPECT_FALSE(ran("edit", 1));
    view(article.get(), "fynsx\x1b");
    EXPECT_EQ(args("mail", 1), (V{"-s", "Re: wheels", "-a", "In-Reply-To: <1@a.b>", "-a",
                                  "References: <1@a.b>", "ann@far.example.com"}));
    EXPECT_FALSE(ran("mail", 2));
    EXPECT_FALSE(ran("uux", 1));
    EXPECT_EQ(find_news_group("comp.lang.c")->hi_num, 0);
}

} // namespace
