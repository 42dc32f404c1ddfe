#include "compose_fixture.h"
#include "reader_fixture.h"
#include "tests/support/faults.h"
#include "tests/support/header_check.h"

#include "reader/posting/posting.h"
#include "reader/viewer/viewer.h"
#include "tests/support/store_rules.h"

#include <sstream>

using namespace wrenrd;

namespace {

using V = std::vector<std::string>;

// The line that opens each entry of the post log.
const std::string SEPARATOR(20, '\x01');
// What the editor finds after quoting ANSWERED. It has six lines, the empty ones and the bare " >
// " included, which is the number its Lines field must give.
const std::string QUOTE = "\nIn article <42@far.example.com> ann@far.example.com writes:\n\n"
                          " > \n > Round ones\n > are best.\n";
// With -p uux reads the article from its standard input, and with -r it only queues the job.
const V UUX_ARGS{"-p", "-r", "-z", "uunet!rnews"};
// These lines are expected when the subject or the body goes beyond ASCII. An encoded name or
// organisation alone does not bring them.
const std::string MIME = "MIME-Version: 1.0\n"
                         "Content-Type: text/plain; charset=UTF-8\n"
                         "Content-Transfer-Encoding: 8bit\n";

// The parts of an expected header that differ between tests; the defaults fit a plain new article
// under the fixture's settings and clock.
struct HEADER {
    std::string groups;
    std::string subject;
    int lines;
    // Written into the header as given, so a folded list must already hold its "\n " breaks.
    std::string references = "";
    // The clock's seconds, or the next free second when an earlier post took that one.
    std::string id = "735000000";
    // 735000000 seconds after the epoch, in UTC.
    std::string date = "Fri, 16 Apr 1993 22:40:00";
    // False when the reply setting is empty or "-None-".
    bool reply_to = true;
    std::string mime = "";
};

// Field order and the closing empty line count: tests compare the whole article byte for byte, so
// a field moved in the posting code must be moved here too.
std::string header(const HEADER& h) {
    return "Path: wrenhost!fred\n"
           "From: fred@wren.example.org (Fred Q Public)\n"
           "Newsgroups: " +
           h.groups + "\nSubject: " + h.subject +
           "\n"
           "Distribution: world\n"
           "Message-ID: <" +
           h.id + "wrn@wren.example.org>\n" +
           (h.references.empty() ? "" : "References: " + h.references + "\n") + "Date: " + h.date +
           " +0000\n"
           "Organization: Wrenfeld Test Site\n" +
           (h.reply_to ? "Reply-To: fred@wren.example.org\n" : "") + h.mime +
           "Lines: " + std::to_string(h.lines) + "\n\n";
}

// The header field that begins at the offset, its lines joined again.
std::string whole_field(const std::string& article, size_t at) {
    std::string field;
    // Each round takes one line without its line end. Text after the last line feed is not looked
    // at, which does no harm to header fields since each of them ends with one.
    for (size_t end; (end = article.find('\n', at)) != std::string::npos; at = end + 1) {
        // The first line is taken whatever it begins with; after it, a line without a leading
        // blank or tab is the next field and ends this one.
        if (!field.empty() && article[at] != ' ' && article[at] != '\t') break;
        field += article.substr(at, end - at);
    }
    return field;
}

class Posting : public ComposeTest {
  protected:
    // A new article to the proposed group: "y" to the group, the subject
    // typed, then the keys of the send-or-edit question (and after).
    void post_new(const char* group, const std::string& subject, const std::string& keys) {
        con_script_keys("y");
        con_script_line(subject);
        con_script_keys(keys);
        // The empty buffer stands for "no subject yet"; post_article writes the typed one into it.
        char buffer[80] = "";
        post_article(nullptr, group, buffer, sizeof buffer);
    }
    // A follow-up to the article in comp.lang.c under the thread's subject,
    // kept ("n") or typed, not quoted, sent.
    // The article is loaded from a group file as the viewer loads it.
    std::string follow_up(const std::string& answered, const char* thread_subject,
                          const std::string& typed = "", bool quote = false) {
        // The separator ends the article in a group file. The empty line in front of it is loaded
        // as part of the body and shows up in quotes as a last " > ".
        write_file(news->root() + "/answered", answered + "\n@@@@END\n");
        ARTICLE* followed = load_article((news->root() + "/answered").c_str(), 0);
        // The same size as the thread's subject buffer, so longer subjects are cut here as in the
        // reader.
        char subject[60];
        copy_text(subject, thread_subject, sizeof subject);
        // "y" accepts the group; the second key answers whether to change the subject, and only
        // "y" there makes the post ask for a line.
        con_script_keys(typed.empty() ? "yn" : "yy");
        if (!typed.empty()) con_script_line(typed);
        con_script_keys(quote ? "ys" : "ns");
        post_article(followed, "comp.lang.c", subject, sizeof subject);
        // post_article leaves the article to its caller, which frees it once the post is done.
        free_article(followed);
        // This is the first job of the test, so a second follow_up in the same test would return
        // the first article again.
        return queued(1);
    }
    // What the n-th run of uux read from its standard input, counted from 1.
    std::string queued(int n) const { return recorded("uux." + std::to_string(n) + ".in"); }
    std::string text(const char* gp_file) const { return read_file(news->text(gp_file)); }
    std::string index(const char* gp_file) const { return read_file(news->index(gp_file)); }
    // Nothing of a post is anywhere: no copy, no log, no job.
    void expect_nothing_stored() const {
        EXPECT_FALSE(file_exists(news->file("post.log")));
        EXPECT_EQ(text("complang") + index("complang") + text("junk"), "");
        // Compared with the active file of a fresh NewsDir: a post given up must not even have
        // used up a number.
        EXPECT_EQ(news->active(), NewsDir().active());
        EXPECT_FALSE(ran("uux", 1));
        EXPECT_TRUE(left_behind().empty());
    }
};

TEST_F(Posting, a_new_article_is_stored_logged_and_queued_for_the_neighbours_rnews) {
    const std::string signature = "-- \nFred, " + std::string(200, 's') + "\n";
    write_file(news->root() + "/home/sig.txt", signature);
    set_body("first line\nsecond line\n");
    char subject[80] = "";
    con_script_keys("y");
    con_script_line("Hello world");
    con_script_keys("s");
    post_article(nullptr, "comp.lang.c", subject, sizeof subject);

    const std::string article =
        header({"comp.lang.c", "Hello world", 2}) + "first line\nsecond line\n";
    EXPECT_EQ(seen(1), signature);
    EXPECT_EQ(args("edit", 1), (V{"post.tmp"}));
    EXPECT_EQ(args("uux", 1), UUX_ARGS);
    EXPECT_EQ(queued(1), article);
    EXPECT_FALSE(ran("uux", 2));
    // The stored copy is the article plus nine bytes, an empty line and the separator, which
    // neither uux nor the post log gets.
    EXPECT_EQ(text("complang"), article + "\n@@@@END\n");
    // Offset in the text file, article number, time of the post and subject.
    EXPECT_EQ(index("complang"), "00000000 00000001 735000000 Hello world\n");
    EXPECT_NE(news->active().find("comp.lang.c complang 00000000 00000001\n"), std::string::npos);
    // The group in memory must follow the active file at once, without loading it again.
    EXPECT_EQ(find_news_group("comp.lang.c")->hi_num, 1);
    EXPECT_EQ(read_file(news->file("post.log")), SEPARATOR + "\n" + article);
    // A post made here puts no entry in the history file.
    EXPECT_EQ(read_file(news->file("history")), "");
    EXPECT_STREQ(subject, "Hello world");
    EXPECT_TRUE(left_behind().empty());
}

TEST_F(Posting, the_date_has_a_four_digit_year_and_a_numeric_zone) {
    ::setenv("WRENFELD_CLOCK", "1798106005", 1);
    post_new("comp.lang.c", "today", "s");
    // The clock was moved before the post, since the date is taken while the header is made.
    EXPECT_NE(queued(1).find("\nDate: Thu, 24 Dec 2026 09:53:25 +0000\n"), std::string::npos);
    ::setenv("WRENFELD_CLOCK", "946684800", 1);
    post_new("comp.lang.c", "y2k", "s");
    // Midnight at the turn of the century: the year must be 2000 and not a count from 1900, and
    // the day keeps its leading zero.
    EXPECT_NE(queued(2).find("\nDate: Sat, 01 Jan 2000 00:00:00 +0000\n"), std::string::npos);
}

// The names typed with a comma and a blank go out separated by the comma.
TEST_F(Posting, a_follow_up_quotes_the_article_and_references_it_in_every_group) {
    TestArticle followed(ANSWERED);
    char subject[60] = "wheels";
    // Accept the groups, keep the subject, quote, send.
    con_script_keys("ynys");
    post_article(followed.get(), "comp.lang.c, comp.std.c", subject, sizeof subject);

    EXPECT_EQ(seen(1), QUOTE);
    const std::string article =
        header({"comp.lang.c,comp.std.c", "Re: wheels", 6, "<42@far.example.com>"}) + QUOTE;
    EXPECT_EQ(queued(1), article);
    EXPECT_EQ(text("complang"), article + "\n@@@@END\n");
    // Each group named gets its own full copy, with the same header naming both.
    EXPECT_EQ(text("compstd"), article + "\n@@@@END\n");
    EXPECT_EQ(index("compstd"), "00000000 00000001 735000000 Re: wheels\n");
    // "Re: " goes into the article only; the caller's buffer keeps the thread's subject as it was.
    EXPECT_STREQ(subject, "wheels");
    EXPECT_TRUE(left_behind().empty());
}

// Not quoting is no reason to lose the link to the article answered.
TEST_F(Posting, a_follow_up_without_quote_still_references_the_article) {
    // The article has no body lines, so Lines is 0, and References comes from the header of the
    // article answered.
    EXPECT_EQ(follow_up(ANSWERED, "wheels"),
              header({"comp.lang.c", "Re: wheels", 0, "<42@far.example.com>"}));
    EXPECT_EQ(seen(1), "");
}

// The placeholder is no Message-ID: it stays in the attribution line only.
TEST_F(Posting, a_follow_up_to_an_article_without_message_id_has_no_references) {
    TestArticle followed("From: ann@far.example.com\n\nhi\n");
    char subject[60] = "wheels";
    con_script_keys("ynys");
    post_article(followed.get(), "comp.lang.c", subject, sizeof subject);
    const std::string quote = "\nIn article  <none>  ann@far.example.com writes:\n\n > \n > hi\n";
    EXPECT_EQ(queued(1), header({"comp.lang.c", "Re: wheels", 5}) + quote);
}

struct ANSWER_CASE {
    const char* name;
    std::string answered_header; // the answered article's header lines
    const char* thread_subject;
    std::string typed; // the subject typed, or none kept
    std::string subject;
    std::string references; // as the header lines hold them
};

// Without this, a failing test would print the parameter as raw bytes; the name is enough to find
// the case.
void PrintTo(const ANSWER_CASE& c, std::ostream* os) {
    *os << c.name;
}

// 83 characters, more than the 59 a thread's subject can hold, so the article's own Subject line
// must be the source.
const std::string LONG_SUBJECT = "Why the " + std::string(60, 'x') + " wheel is round";
// An ID with a one-digit number has 60 characters and one with two digits 61, which lets the test
// on long references reckon with exact line lengths.
std::string numbered_ids(int from, int to) {
    std::string ids;
    for (int i = from; i <= to; i++)
        ids += (ids.empty() ? "" : " ") + std::string("<") + std::to_string(i) + "." +
               std::string(40, 'r') + "@far.example.com>";
    return ids;
}
// Message-IDs of 60 or more characters: folded, each has a line of its own.
std::string one_a_line(const std::string& ids) {
    // Splits at blanks and joins with a line end and one blank, the form in which a folded field
    // continues.
    std::string out;
    std::istringstream in(ids);
    for (std::string id; in >> id;) out += (out.empty() ? "" : "\n ") + id;
    return out;
}

class Answers : public Posting, public ::testing::WithParamInterface<ANSWER_CASE> {};

TEST_P(Answers, re_and_the_references_chain) {
    const ANSWER_CASE& c = GetParam();
    // The header lines given end with a line end, so the "\n" in front of "body" makes the empty
    // line that closes the header.
    std::string article = follow_up(c.answered_header + "\nbody\n", c.thread_subject, c.typed);
    EXPECT_EQ(article, header({"comp.lang.c", c.subject, 0, c.references}));
    size_t at = article.find("References: ");
    if (at != std::string::npos) {
        // Measured with the folds taken out. In the long case the seventh ID (60 characters and a
        // blank) would bring the line from 938 to 999, so it has to go as well.
        EXPECT_LT(whole_field(article, at).size(), 998u);
    }
}

// Old prefixes are stripped in any letter case and one "Re: " put in front: "RE: re:  Wheels"
// becomes "Re: Wheels". "<bad id@x>" is left out of the references because a Message-ID holds no
// blank. The long subject is folded at the blank before its 60 x, because "Subject: Re: Why the "
// already takes 21 characters of the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, Answers,
    ::testing::Values(
        ANSWER_CASE{"a_reply_prefix_is_not_doubled", "Subject: Re: wheels\nMessage-ID: <1@a.b>\n",
                    "wheels", "", "Re: wheels", "<1@a.b>"},
        ANSWER_CASE{"prefixes_in_any_letter_case",
                    "Subject: RE: re:  Wheels\nMessage-ID: <1@a.b>\n", "Wheels", "", "Re: Wheels",
                    "<1@a.b>"},
        ANSWER_CASE{"a_typed_subject_gets_the_prefix_once",
                    "Subject: wheels\nMessage-ID: <1@a.b>\n", "wheels", "rE: new topic",
                    "Re: new topic", "<1@a.b>"},
        ANSWER_CASE{"the_whole_subject_not_the_threads_cut_one",
                    "Subject: Re: " + LONG_SUBJECT + "\nMessage-ID: <1@a.b>\n",
                    "Why the xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "",
                    "Re: Why the\n " + std::string(60, 'x') + " wheel is round", "<1@a.b>"},
        ANSWER_CASE{"without_a_subject_line_the_threads_subject", "Message-ID: <1@a.b>\n", "wheels",
                    "", "Re: wheels", "<1@a.b>"},
        ANSWER_CASE{"the_parents_folded_references_then_its_id",
                    "Subject: wheels\nReferences: <1@a.b>\n\t<2@a.b>\nMessage-ID: <3@a.b>\n",
                    "wheels", "", "Re: wheels", "<1@a.b> <2@a.b> <3@a.b>"},
        ANSWER_CASE{"what_is_no_message_id_is_left_out",
                    "Subject: wheels\nReferences: <1@a.b> junk <bad id@x> <2@a.b>\n"
                    "Message-ID: <3@a.b>\n",
                    "wheels", "", "Re: wheels", "<1@a.b> <2@a.b> <3@a.b>"},
        ANSWER_CASE{"references_without_a_message_id", "Subject: wheels\nReferences: <1@a.b>\n",
                    "wheels", "", "Re: wheels", "<1@a.b>"},
        ANSWER_CASE{"long_references_lose_ids_after_the_first",
                    "Subject: wheels\nReferences: " + numbered_ids(1, 20) + "\nMessage-ID: <21." +
                        std::string(40, 'r') + "@far.example.com>\n",
                    "wheels", "", "Re: wheels",
                    // 21 Message-IDs of 60 and 61 characters make a line of 1304;
                    // the second to the seventh go for a line of 938
                    one_a_line(numbered_ids(1, 1) + " " + numbered_ids(8, 21))}),
    [](const auto& info) { return std::string(info.param.name); });

struct QUOTED_CASE {
    const char* name;
    std::string answered_header; // besides From and Message-ID
    std::string body;            // as stored
    // Holds the " > " line for the empty line before the separator where there is one; the
    // header's attribution lines are not part of it.
    std::string quoted;          // the body's lines as the follow-up quotes them
    std::string subject = "Re: wheels";
    const char* charset_setting = "";
};

void PrintTo(const QUOTED_CASE& c, std::ostream* os) {
    *os << c.name;
}

class QuotedCharsets : public Posting, public ::testing::WithParamInterface<QUOTED_CASE> {};

// A follow-up is one text in UTF-8: the quote is read as the viewer reads
// the article (its character set, its transfer encoding, or for one that
// declares none UTF-8 when it is that, else the Charset setting), and so
// is the subject answered.
TEST_P(QuotedCharsets, the_quote_and_the_subject_go_out_in_utf8) {
    const QUOTED_CASE& c = GetParam();
    // Must be set before the follow-up, which reads the answered article with it.
    copy_text(my_stuff.charset, c.charset_setting, sizeof my_stuff.charset);
    const std::string article = follow_up("From: ann@far.example.com\nMessage-ID: <1@a.b>\n" +
                                              c.answered_header + "\n" + c.body,
                                          "wheels", "", true);
    // The first empty line of the article ends its header; what follows is the text the user would
    // have edited.
    EXPECT_EQ(article.substr(article.find("\n\n") + 2),
              "\nIn article <1@a.b> ann@far.example.com writes:\n\n > \n" + c.quoted);
    EXPECT_NE(article.find(MIME), std::string::npos) << article;
    // The thread's subject passed in is plain "wheels", so "Re: Привет" can only come from the
    // answered article's own Subject line.
    EXPECT_EQ(decoded_field(article, "Subject"), c.subject);
}

const std::string KOI8_HELLO = "\xf0\xd2\xc9\xd7\xc5\xd4, \xcd\xc9\xd2!"; // in KOI8-R
const std::string HELLO = "Привет, мир!";
// A line quoted, and the empty line that the group file holds in front of
// the separator.
std::string quoted(const std::string& line) {
    return " > " + line + "\n > \n";
}

// The last two cases both set KOI8-R. In the first, F0 opens a longer UTF-8 character and D2
// cannot continue it, so the setting is used; in the second the body is well-formed UTF-8, and
// that wins over the setting. Raw bytes in a Subject line are read in the set the Content-Type
// names for the body.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedCharsets,
    ::testing::Values(
        QUOTED_CASE{"koi8_r_with_its_subject",
                    "Subject: \xf0\xd2\xc9\xd7\xc5\xd4\nContent-Type: text/plain; charset=KOI8-R\n",
                    KOI8_HELLO + "\n", quoted(HELLO), "Re: Привет"},
        QUOTED_CASE{"windows_1252",
                    "Subject: wheels\nContent-Type: text/plain; charset=windows-1252\n",
                    "\x93quoted\x94 \x80 5\n", quoted("“quoted” € 5")},
        QUOTED_CASE{"iso_8859_15",
                    "Subject: wheels\nContent-Type: text/plain; charset=ISO-8859-15\n", "\xa4 5\n",
                    quoted("€ 5")},
        QUOTED_CASE{"quoted_printable_lines_joined",
                    "Subject: wheels\nContent-Type: text/plain; charset=UTF-8\n"
                    "Content-Transfer-Encoding: quoted-printable\n",
                    "Gr=C3=BC=C3=9Fe aus K=C3=B6ln, one line that is=\n broken softly\n",
                    quoted("Grüße aus Köln, one line that is broken softly")},
        QUOTED_CASE{"base64_koi8_r_with_an_encoded_subject",
                    "Subject: =?koi8-r?B?8NLJ18XU?=\nContent-Type: text/plain; charset=koi8-r\n"
                    "Content-Transfer-Encoding: base64\n",
                    // the empty line after the base64 text stands for nothing
                    "8NLJ18XULCDNydIhCg==\n", " > " + HELLO + "\n", "Re: Привет"},
        QUOTED_CASE{"undeclared_in_the_charset_setting", "Subject: \xf0\xd2\xc9\xd7\xc5\xd4\n",
                    KOI8_HELLO + "\n", quoted(HELLO), "Re: Привет", "KOI8-R"},
        QUOTED_CASE{"undeclared_utf8_stays", "Subject: wheels\n", HELLO + "\n", quoted(HELLO),
                    "Re: wheels", "KOI8-R"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Posting, a_new_subject_for_a_follow_up_is_cut_to_the_thread_buffer) {
    TestArticle followed(ANSWERED);
    char subject[60] = "wheels";
    const std::string typed(70, 'n');
    con_script_keys("yy");
    con_script_line(typed);
    con_script_keys("ns");
    post_article(followed.get(), "comp.lang.c", subject, sizeof subject);
    // 70 characters typed, 59 kept: the buffer has 60 bytes and the last one holds the terminator.
    EXPECT_EQ(std::string(subject), typed.substr(0, 59));
    // The article is built from the cut subject too, so the thread and the index agree. "Re: " is
    // added after the cut and takes no room from it.
    EXPECT_EQ(index("complang"), "00000000 00000001 735000000 Re: " + typed.substr(0, 59) + "\n");
}

TEST_F(Posting, a_post_without_a_subject_is_refused) {
    // Two blanks count as no subject. The "x" answers the message, not the send question, which is
    // never reached.
    post_new("comp.lang.c", "  ", "x");
    EXPECT_EQ(message_line(), "*** Can't post without a subject - press any key ***");
    EXPECT_FALSE(ran("edit", 1));
    expect_nothing_stored();
}

struct TEXT_CASE {
    const char* name;
    std::string subject; // typed
    std::string body;    // edited
    // As the article holds it, with encoded words and folds.
    std::string subject_line;
    std::string sent_body;
    bool mime;
};

void PrintTo(const TEXT_CASE& c, std::ostream* os) {
    *os << c.name;
}

class Texts : public Posting, public ::testing::WithParamInterface<TEXT_CASE> {};

// Encoded words hold whole characters, each at most 75 characters, on
// lines of at most 76 (the header checker sees to these at every test's
// end); read back, they give the subject typed.
TEST_P(Texts, utf8_with_mime_lines_and_encoded_words) {
    const TEXT_CASE& c = GetParam();
    set_body(c.body);
    post_new("comp.lang.c", c.subject, "s");
    const std::string article = queued(1);
    // Every body in these cases has one line, so Lines is 1 throughout.
    EXPECT_EQ(article, header({"comp.lang.c", c.subject_line, 1, "", "735000000",
                               "Fri, 16 Apr 1993 22:40:00", true, c.mime ? MIME : ""}) +
                           c.sent_body);
    EXPECT_EQ(decoded_field(article, "Subject"), c.subject);
    // The subject begins at column 28: eight digits, eight digits and nine digits, each with a
    // blank behind.
    std::string index_subject = index("complang").substr(28);
    // The index keeps the encoded words but not the folds, since an index entry is one line. The
    // nine characters skipped are "Subject: ".
    EXPECT_EQ(index_subject, whole_field(article, article.find("Subject: ")).substr(9) + "\n");
}

// The shorter encoding is used in each case: "Grüße aus Köln" takes 24 characters in base64 and 29
// in Q, while the long subject's first word takes 47 in Q and 52 in base64. With the coffee cup
// that word would have 68 characters, and "Subject: " in front makes 77, one over the line limit
// of 76.
INSTANTIATE_TEST_SUITE_P(
    Cases, Texts,
    ::testing::Values(TEXT_CASE{"ascii_needs_no_mime", "plain", "text\n", "plain", "text\n", false},
                      TEXT_CASE{"an_8bit_body_with_an_ascii_subject", "plain", "caf\xc3\xa9\n",
                                "plain", "caf\xc3\xa9\n", true},
                      TEXT_CASE{"a_latin1_line_is_made_utf8", "plain", "caf\xe9\n", "plain",
                                "caf\xc3\xa9\n", true},
                      TEXT_CASE{"the_words_around_stay_plain",
                                "Re: Gr\xc3\xbc\xc3\x9f"
                                "e aus K\xc3\xb6ln now",
                                "x\n", "Re: =?UTF-8?B?R3LDvMOfZSBhdXMgS8O2bG4=?= now", "x\n", true},
                      // the coffee cup does not fit the first word whole: it opens the second
                      TEXT_CASE{"a_long_subject_folds_between_whole_characters",
                                "\xc3\xa9t\xc3\xa9 " + std::string(32, 'a') + " \xe2\x98\x95 " +
                                    std::string(26, 'b') + " \xf0\x9f\x9a\xb2 end",
                                "x\n",
                                "=?UTF-8?Q?=C3=A9t=C3=A9_" + std::string(32, 'a') +
                                    "_?=\n =?UTF-8?Q?=E2=98=95_" + std::string(26, 'b') +
                                    "_=F0=9F=9A=B2?= end",
                                "x\n", true},
                      TEXT_CASE{"mostly_beyond_ascii_takes_base64",
                                "\xce\xba\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1",
                                "x\n", "=?UTF-8?B?zrrOsc67zrfOvM6tz4HOsQ==?=", "x\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of the user's own that is no UTF-8 is in the character set the
// user set.
TEST_F(Posting, a_signature_in_the_charset_setting_goes_out_in_utf8) {
    copy_text(my_stuff.charset, "KOI8-R", sizeof my_stuff.charset);
    write_file(news->root() + "/home/sig.txt", "-- \n\xe9\xd7\xc1\xce\n");
    post_new("comp.lang.c", "signed", "s");
    EXPECT_TRUE(queued(1).ends_with(MIME + "Lines: 2\n\n-- \nИван\n")) << queued(1);
}

TEST_F(Posting, a_name_and_organisation_beyond_ascii_are_encoded_words) {
    copy_text(my_stuff.my_name, "J\xc3\xb6rg (the) Smith", sizeof my_stuff.my_name);
    copy_text(my_stuff.my_organisation, "K\xc3\xb6ln Site", sizeof my_stuff.my_organisation);
    post_new("comp.lang.c", "names", "s");
    const std::string article = queued(1);
    // The name stands in a comment in parentheses, so its own parentheses are escaped. Only the
    // word that needs it is encoded; the rest stays readable.
    EXPECT_NE(
        article.find("\nFrom: fred@wren.example.org (=?UTF-8?B?SsO2cmc=?= \\(the\\) Smith)\n"),
        std::string::npos)
        << article;
    EXPECT_NE(article.find("\nOrganization: =?UTF-8?B?S8O2bG4=?= Site\n"), std::string::npos);
    // Subject and body are ASCII here, and encoded words in other fields do not call for the MIME
    // lines.
    EXPECT_EQ(article.find("MIME-Version"), std::string::npos);
}

TEST_F(Posting, empty_settings_leave_their_lines_out) {
    my_stuff.my_name[0] = 0;
    my_stuff.my_organisation[0] = 0;
    my_stuff.replyuser[0] = 0;
    post_new("comp.lang.c", "bare", "s");
    const std::string article = queued(1);
    // An empty name takes its parentheses along, leaving the bare address.
    EXPECT_NE(article.find("\nFrom: fred@wren.example.org\n"), std::string::npos);
    EXPECT_EQ(article.find("Organization"), std::string::npos);
    EXPECT_EQ(article.find("Reply-To"), std::string::npos);
}

// The groups had no read list at loading (they were empty); each post
// gets an unread flag, also beyond the room the first one made.
TEST_F(Posting, every_post_is_unread_in_its_group) {
    for (const char* subject : {"one", "two", "three"}) post_new("sci.space", subject, "s");
    ACTIVE* group = find_news_group("sci.space");
    EXPECT_EQ(group->hi_num, 3);
    EXPECT_EQ(group_unread(group), 3);
    for (int32_t number = 1; number <= 3; number++) EXPECT_FALSE(article_is_read(group, number));
    // Marking the newest article shows that its flag can be written as well as read, and that the
    // count follows from 3 to 2.
    mark_article_read(group, 3);
    EXPECT_TRUE(article_is_read(group, 3));
    EXPECT_EQ(group_unread(group), 2);
}

TEST_F(Posting, a_group_named_twice_is_stored_twice_with_its_own_numbers) {
    set_body("x\n");
    post_new("comp.lang.c comp.lang.c", "twice", "s");
    const std::string article = header({"comp.lang.c,comp.lang.c", "twice", 1}) + "x\n";
    EXPECT_EQ(text("complang"), article + "\n@@@@END\n" + article + "\n@@@@END\n");
    char second[16];
    // The second copy begins behind the first and its nine-byte ending, "\n@@@@END\n".
    std::snprintf(second, sizeof second, "%08zu", article.size() + 9);
    EXPECT_EQ(index("complang"), "00000000 00000001 735000000 twice\n" + std::string(second) +
                                     " 00000002 735000000 twice\n");
    EXPECT_NE(news->active().find("comp.lang.c complang 00000000 00000002\n"), std::string::npos);
}

TEST_F(Posting, other_groups_can_be_typed_in_place_of_the_proposed_one) {
    set_body("x\n");
    char subject[80] = "";
    // Declining the proposed group makes the post ask for a line of names; the subject is asked
    // for only after that.
    con_script_keys("n");
    con_script_line("sci.space");
    con_script_line("typed");
    con_script_keys("s");
    post_article(nullptr, "comp.lang.c", subject, sizeof subject);
    EXPECT_EQ(index("scispace"), "00000000 00000001 735000000 typed\n");
    EXPECT_EQ(index("complang"), "");
}

TEST_F(Posting, an_abort_leaves_nothing_behind) {
    set_body("never sent\n");
    post_new("comp.lang.c", "aborted", "a");
    // The editor did run, so there was a text to lose: the abort comes after it and still leaves
    // no file behind.
    EXPECT_TRUE(ran("edit", 1));
    expect_nothing_stored();
}

TEST_F(Posting, what_an_editor_that_failed_left_is_posted_only_when_asked) {
    make_fail("edit", "");
    set_body("half a post\n");
    // No key is scripted for the question, so the post stops there and the screen can be checked:
    // the failure must be told before the user chooses.
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(post_new("comp.lang.c", "failed", ""),
                                    "\\| *editor edit exited with status 1: \\(A\\)bort");
    post_new("comp.lang.c", "failed", "a");
    expect_nothing_stored();
    post_new("comp.lang.c", "failed", "s");
    // This is the first uux job of the test, so neither of the two earlier tries was sent.
    EXPECT_EQ(queued(1), header({"comp.lang.c", "failed", 1}) + "half a post\n");
}

TEST_F(Posting, edit_again_runs_the_editor_until_send) {
    // The capital S is passed over; taken as "send", it would have ended the post after one run.
    // The first run and the two "e" make three.
    post_new("comp.lang.c", "edited", "Sees");
    EXPECT_TRUE(ran("edit", 3));
    EXPECT_FALSE(ran("edit", 4));
    EXPECT_TRUE(ran("uux", 1));
}

struct REFUSED_CASE {
    const char* name;
    std::string typed;
    std::string message;
};

void PrintTo(const REFUSED_CASE& c, std::ostream* os) {
    *os << c.name;
}

class RefusedGroups : public Posting, public ::testing::WithParamInterface<REFUSED_CASE> {};

TEST_P(RefusedGroups, a_group_that_may_not_be_posted_to_stops_the_post) {
    char subject[80] = "";
    con_script_keys("n");
    con_script_line(GetParam().typed);
    con_script_keys("x");
    post_article(nullptr, "comp.lang.c", subject, sizeof subject);
    EXPECT_EQ(message_line(), GetParam().message);
    // The message has to fit one screen row. For the long name, 17 characters in front, 56 of the
    // name and 6 behind make exactly 79.
    EXPECT_LE(GetParam().message.size(), 79u);
    EXPECT_EQ(status_line(), "-- Press any key to continue --");
    EXPECT_FALSE(ran("edit", 1));
    expect_nothing_stored();
}

// One refused name stops the whole post, even when the group before it would take it.
INSTANTIATE_TEST_SUITE_P(Names, RefusedGroups,
                         ::testing::Values(REFUSED_CASE{"a_second_group", "comp.lang.c,alt.nope",
                                                        "** Can't post to alt.nope **"},
                                           REFUSED_CASE{"letter_case_counts", "Comp.Lang.C",
                                                        "** Can't post to Comp.Lang.C **"},
                                           REFUSED_CASE{"a_long_name_is_cut", std::string(120, 'z'),
                                                        "** Can't post to " + std::string(56, 'z') +
                                                            "... **"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Posting, no_group_at_all_ends_the_post_without_a_word) {
    char subject[80] = "";
    // Nothing is proposed, so a line is asked for at once, without a yes-or-no key. A comma
    // between blanks names no group.
    con_script_line(" , ");
    post_article(nullptr, "", subject, sizeof subject);
    EXPECT_FALSE(ran("edit", 1));
    expect_nothing_stored();
}

TEST_F(Posting, a_post_group_missing_from_the_active_file_is_stored_in_junk) {
    set_body("x\n");
    post_new("alt.only.in.ng", "lost", "s");
    // Only the place of the copy changes; the Newsgroups line keeps the name typed, so other sites
    // can file the article properly.
    EXPECT_EQ(text("junk"), header({"alt.only.in.ng", "lost", 1}) + "x\n\n@@@@END\n");
    EXPECT_EQ(index("junk"), "00000000 00000001 735000000 lost\n");
}

TEST_F(Posting, two_posts_in_one_second_get_different_message_ids) {
    set_body("x\n");
    post_new("comp.lang.c", "one", "s");
    post_new("comp.lang.c", "two", "s");
    // The ID moves on to the next second while the Date line stays at the clock's time.
    EXPECT_EQ(queued(2), header({"comp.lang.c", "two", 1, "", "735000001"}) + "x\n");
}

TEST_F(Posting, an_empty_post_is_a_header_alone) {
    // "-None-" switches Reply-To off just as an empty setting does.
    copy_text(my_stuff.replyuser, "-None-", sizeof my_stuff.replyuser);
    set_body("");
    post_new("comp.lang.c", "empty", "s");
    EXPECT_EQ(queued(1), header({"comp.lang.c", "empty", 0, "", "735000000",
                                 "Fri, 16 Apr 1993 22:40:00", false}));
}

TEST_F(Posting, crlf_lines_are_sent_as_lf_and_lines_counts_lines) {
    const std::string long_line(300, 'x');
    set_body("a\r\nb\r\n" + long_line + "\nno end");
    post_new("comp.lang.c", "lines", "s");
    // Four lines: a, b, the long one, which is not broken up, and the last one, which counts
    // though it has no line end and is sent without one.
    EXPECT_EQ(queued(1), header({"comp.lang.c", "lines", 4}) + "a\nb\n" + long_line + "\nno end");
}

TEST_F(Posting, a_body_line_like_the_store_separator_is_kept_apart_in_the_local_copy) {
    set_body("@@@@END\n@@@@end too\nok\n");
    post_new("comp.lang.c", "sep", "s");
    const std::string head = header({"comp.lang.c", "sep", 3});
    EXPECT_EQ(queued(1), head + "@@@@END\n@@@@end too\nok\n");
    // A line that begins with the separator, in any letter case, gets a blank in front. Otherwise
    // the local copy would end there for whoever reads the group file. The neighbour gets the text
    // unchanged.
    EXPECT_EQ(text("complang"), head + " @@@@END\n @@@@end too\nok\n\n@@@@END\n");
}

// The node name is only in the Path line and the data file's name now.
TEST_F(Posting, a_long_node_name_posts_and_names_the_data_file_by_three_characters) {
    copy_text(my_stuff.my_site, "abcdefghijklmnopqrstu", sizeof my_stuff.my_site);
    // The fault hits the name by its beginning, so the message below proves that the data file
    // starts with "D." and the node's first three characters.
    set_faults("open=D.abc");
    post_new("comp.lang.c", "long node", "sx");
    EXPECT_EQ(message_line(), "*** couldn't open temp post file - press any key ***");
    set_faults(nullptr);
    post_new("comp.lang.c", "long node", "s");
    // "Path: ", the 21 characters of the node name and "!" make 28, so the name goes out uncut.
    EXPECT_EQ(queued(1).substr(0, 28), "Path: abcdefghijklmnopqrstu!");
    EXPECT_TRUE(left_behind().empty());
}

struct NEIGHBOUR_CASE {
    const char* name;
    const char* mail_server;
};

void PrintTo(const NEIGHBOUR_CASE& c, std::ostream* os) {
    *os << c.name;
}

class Neighbours : public Posting, public ::testing::WithParamInterface<NEIGHBOUR_CASE> {};

// An empty name would run rnews here at once; a "!" names a file, a "-"
// an option, "<" and ">" redirect.
TEST_P(Neighbours, a_neighbour_that_uux_would_take_for_more_refuses_to_post) {
    copy_text(my_stuff.mail_server, GetParam().mail_server, sizeof my_stuff.mail_server);
    char subject[80] = "";
    // The only key is for the message: the neighbour is checked before the group is asked for, so
    // no text is written in vain.
    con_script_keys("x");
    post_article(nullptr, "comp.lang.c", subject, sizeof subject);
    EXPECT_EQ(message_line(),
              "*** Can't post: mailserv names no UUCP neighbour - press any key ***");
    EXPECT_FALSE(ran("edit", 1));
    expect_nothing_stored();
}

INSTANTIATE_TEST_SUITE_P(Names, Neighbours,
                         ::testing::Values(NEIGHBOUR_CASE{"empty", ""},
                                           NEIGHBOUR_CASE{"an_option", "-xall"},
                                           NEIGHBOUR_CASE{"a_path", "hub!far"},
                                           NEIGHBOUR_CASE{"a_redirection", "hub>out"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Posting, a_composition_file_gone_after_the_editor_sends_nothing) {
    write_file(bin() + "/edit.delete", "");
    post_new("comp.lang.c", "gone", "sx");
    EXPECT_EQ(message_line(),
              "*** couldn't read temp article file - nothing sent - press any key ***");
    expect_nothing_stored();
}

TEST_F(Posting, no_composition_file_means_no_post) {
    set_faults("open=post.tmp");
    char subject[80] = "";
    // One key is enough, because the file is opened before the first question.
    con_script_keys("x");
    post_article(nullptr, "comp.lang.c", subject, sizeof subject);
    EXPECT_EQ(message_line(), "*** couldn't open temp article file - press any key ***");
    EXPECT_FALSE(ran("edit", 1));
    expect_nothing_stored();
}

struct LOST_POST {
    const char* name;
    const char* faults;
    bool uux_fails;
    std::string message;
    // Whether the group had its copy before the post failed; if not, nothing at all may be left in
    // the newsbase.
    bool stored; // in the group all the same
};

void PrintTo(const LOST_POST& c, std::ostream* os) {
    *os << c.name;
}

class LostPosts : public Posting, public ::testing::WithParamInterface<LOST_POST> {};

// A post that went neither to the neighbour nor to the post log (it would
// be in its group only, until it expires) keeps the text the user wrote in
// "dead.article" in the home directory.
TEST_P(LostPosts, the_text_of_a_post_that_went_nowhere_is_kept) {
    const LOST_POST& c = GetParam();
    if (c.uux_fails) make_fail("uux", "uux: spool full\n");
    // The faults are set before the post and hit by file name: the data file in two cases, the
    // post log in the third.
    set_faults(c.faults);
    set_body("my words\n");
    post_new("comp.lang.c", "lost", "sx");
    EXPECT_EQ(message_line(), c.message);
    expect_kept("The article", home() + "/dead.article");
    // The user's text under the groups and the subject alone, enough to post it again; the
    // generated header lines are not kept.
    EXPECT_EQ(read_file(home() + "/dead.article"),
              "Newsgroups: comp.lang.c\nSubject: lost\n\nmy words\n");
    if (!c.stored) expect_nothing_stored();
}

// The data file is written before anything is stored, so its failure leaves the group untouched.
// In the third case the copy is already in the group when uux fails, and with the log shut too
// dead.article is the only other place for the text.
INSTANTIATE_TEST_SUITE_P(
    Ways, LostPosts,
    ::testing::Values(LOST_POST{"no_data_file", "open=D.wre", false,
                                "*** couldn't open temp post file - press any key ***", false},
                      LOST_POST{"a_data_file_cut_short", "short=D.wre@100", false,
                                "*** couldn't write temp post file - press any key ***", false},
                      LOST_POST{"neither_queued_nor_logged", "open=post.log", true,
                                "*** Stored here, not queued: uux: spool full - press any key ***",
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

struct UUX_FAILURE {
    const char* name;
    std::string said; // by the stand-in; none: it is removed
    // The reason as it must appear both on the screen and in the post log.
    std::string why;
};

void PrintTo(const UUX_FAILURE& c, std::ostream* os) {
    *os << c.name;
}

class UuxFailures : public Posting, public ::testing::WithParamInterface<UUX_FAILURE> {};

TEST_P(UuxFailures, a_post_uux_did_not_take_is_shown_and_logged_as_not_queued) {
    const UUX_FAILURE& c = GetParam();
    // Without the std::string, the comparison would be of two pointers and not of the names.
    if (c.name == std::string("missing"))
        std::filesystem::remove(bin() + "/uux");
    else
        make_fail("uux", c.said);
    set_body("x\n");
    post_new("comp.lang.c", "unqueued", "sx");
    char expected[80];
    std::snprintf(expected, sizeof expected, "*** Stored here, not queued: %s - press any key ***",
                  c.why.c_str());
    // Cut to one screen row. The fixed text takes 49 characters and leaves 30 for the reason,
    // which "uux: No such file or directory" fills exactly.
    EXPECT_EQ(message_line(), std::string(expected).substr(0, 79));
    EXPECT_EQ(index("complang"), "00000000 00000001 735000000 unqueued\n");
    const std::string article = header({"comp.lang.c", "unqueued", 1}) + "x\n";
    // The reason stands between the separator and the article, so the log tells posts that were
    // queued from those that were not.
    EXPECT_EQ(read_file(news->file("post.log")),
              SEPARATOR + "\nNot queued: " + c.why + "\n" + article);
    // The log has the full article, so the user is pointed to it and no dead.article is needed.
    expect_kept("The article", news->file("post.log"));
    EXPECT_TRUE(left_behind().empty());
}

// What uux said is cut down to its first line that is not empty, without the blanks around it.
// When it said nothing its exit code is given, and when it could not be started the system's error
// text.
INSTANTIATE_TEST_SUITE_P(
    Ways, UuxFailures,
    ::testing::Values(UUX_FAILURE{"an_unknown_neighbour", "uux: uunet: System not found\n",
                                  "uux: uunet: System not found"},
                      UUX_FAILURE{"the_first_line_it_said", "\n  uux: spool full  \nsecond\n",
                                  "uux: spool full"},
                      UUX_FAILURE{"nothing_said", "", "uux ended with exit code 1"},
                      UUX_FAILURE{"missing", "", "uux: No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Posting, a_failed_write_to_a_group_is_reported_and_the_post_still_queued) {
    // The write to the group's text file breaks off after five bytes.
    set_faults("short=complang@5");
    post_new("comp.lang.c", "disk full", "sx");
    EXPECT_EQ(message_line(), "*** Couldn't store the post in comp.lang.c - press any key ***");
    // The job for the neighbour does not depend on the local copy, so the article still goes out.
    EXPECT_TRUE(ran("uux", 1));
    EXPECT_TRUE(left_behind().empty());
}

// Wherever the disk fills up, the group keeps its index in step with its
// numbers and no torn entry: a copy not written whole is taken back out
// (its number given back by rewriting the active entry in place, which a
// full disk still takes).
TEST_F(Posting, a_post_that_meets_a_full_disk_leaves_its_group_whole) {
    // Each round gives the disk 60 bytes more, so it fills up at another step of the post. The
    // group is kept from round to round, and damage done in one would show in those after it.
    for (int full = 0; full <= 1500; full += 60) {
        set_faults(("fill@" + std::to_string(full)).c_str());
        // How many messages wait for a key depends on where the disk filled, so there are more
        // blanks than needed; they also do no harm as unread keys.
        post_new("comp.lang.c", "disk full", "s     ");
        set_faults(nullptr);
        EXPECT_EQ(describe(store_rule_violations(news->news(), RULES_WHOLE_TEXT)), "") << full;
    }
    // With room again a post must go in normally, which shows that the failed ones left offsets
    // and numbers it can build on.
    post_new("comp.lang.c", "room again", "s");
    EXPECT_EQ(describe(store_rule_violations(news->news(), RULES_WHOLE_TEXT)), "");
    EXPECT_NE(index("complang").find(" room again\n"), std::string::npos);
    std::filesystem::remove(news->file("post.log")); // its entries are cut where the disk filled
}

TEST_F(Posting, a_post_log_that_cannot_be_opened_is_skipped) {
    set_faults("open=post.log");
    // No key follows the "s": with the article stored and queued, a missing log is passed over
    // without a message.
    post_new("comp.lang.c", "no log", "s");
    EXPECT_FALSE(file_exists(news->file("post.log")));
    EXPECT_EQ(index("complang"), "00000000 00000001 735000000 no log\n");
    EXPECT_TRUE(ran("uux", 1));
}

} // namespace
