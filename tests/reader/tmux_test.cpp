// The real wrenrd in a terminal: from the group list down to an article
// and back, the viewer's keys, and what reaches the files.
#include "group_fixture.h"

#include "reader/viewer/viewer.h"
#include "tests/support/run.h"
#include "tests/support/tmux.h"

#include <chrono>
#include <thread>

using namespace wrenrd;

namespace {

// The reader in a terminal on the news directory a test makes.
class ReaderOnTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip returns from this function only; a derived SetUp has to ask IsSkipped() before
        // it goes on.
        if (!TmuxTerminal::available()) GTEST_SKIP() << "tmux is not installed";
    }
    // Starts the reader (its environment changed by more) and opens the
    // first group.
    void open_first_group(const std::string& group,
                          const std::map<std::string, std::string>& more = {}) {
        // A copy, so the entries of more replace or extend the variables for this run and leave
        // those of news alone.
        auto env = news->env();
        for (const auto& [name, value] : more) env[name] = value;
        term = std::make_unique<TmuxTerminal>(std::vector<std::string>{bin_path("wrenrd")}, env);
        // A failed ASSERT leaves only this function. A test that calls it wraps the call in
        // ASSERT_NO_FATAL_FAILURE, or it would go on typing at a reader that never reached the
        // group.
        ASSERT_TRUE(term->wait_for("Select Newsgroup")) << term->screen();
        term->keys({"Enter"});
        ASSERT_TRUE(term->wait_for("Group: " + group)) << term->screen();
    }
    // Waits (at most five seconds) until row r shows the text.
    bool row_shows(int r, const std::string& text) {
        // The reader draws in its own process, so one look at the row could come before the
        // redraw; polling returns as soon as the text is there.
        for (int i = 0; i < 100; i++) {
            if (term->row(r).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Declared before term, so it is destroyed after it: the terminal goes first, then the news
    // directory its reader works on.
    std::unique_ptr<NewsDir> news;
    std::unique_ptr<TmuxTerminal> term;
};

class RealReader : public ReaderOnTerminal {
  protected:
    void SetUp() override {
        ReaderOnTerminal::SetUp();
        if (IsSkipped()) return;
        std::string body;
        // Thirty lines are more than the viewer's page holds, which gives Down and End something
        // to scroll.
        for (int i = 1; i <= 30; i++) body += "Body line " + std::to_string(i) + ".\n";
        news = news_with({{"comp.lang.c",
                           "complang",
                           0,
                           {article_text("Dogs", "Gur qbt onexf.\n" + body), article_text("Cats"),
                            article_text("Re: Dogs", "Second dog article.\n")}},
                          {"sci.space", "scispace", 0, {article_text("Orbits")}}});
    }
    // Hides the base function of the same name, so the call inside has to be qualified.
    void open_first_group() { ReaderOnTerminal::open_first_group("comp.lang.c"); }
};

TEST_F(RealReader, reads_a_group_from_the_group_list_down_to_an_article_and_back) {
    ASSERT_NO_FATAL_FAILURE(open_first_group());
    // The two figures are the unread articles and all articles of the thread; after both have been
    // read, the first column is blank.
    EXPECT_TRUE(row_shows(4, "    >    0.    2    2 Dogs")) << term->screen();
    EXPECT_TRUE(row_shows(5, "         1.    1    1 Cats")) << term->screen();
    term->keys({"Enter"});
    ASSERT_TRUE(term->wait_for("Article:  1 of  2")) << term->screen();
    EXPECT_TRUE(row_shows(6, "Gur qbt onexf.")) << term->screen();
    term->keys({"Down", "Down"});
    EXPECT_TRUE(row_shows(5, "Body line 1.")) << term->screen();
    EXPECT_TRUE(row_shows(23, "Body line 19.")) << term->screen();
    EXPECT_TRUE(row_shows(25, "ESC=select thread")) << term->screen();
    // In the viewer Enter goes on to the next article of the thread.
    term->keys({"Enter"});
    ASSERT_TRUE(term->wait_for("Article:  2 of  2")) << term->screen();
    EXPECT_TRUE(term->wait_for("Second dog article.")) << term->screen();
    term->keys({"Escape"});
    ASSERT_TRUE(row_shows(4, "   0.         2 Dogs")) << term->screen();
    // Each Escape goes up one level: viewer, thread list, group list, and from there out of the
    // program.
    term->keys({"Escape"});
    ASSERT_TRUE(term->wait_for("Select Newsgroup")) << term->screen();
    term->keys({"Escape"});
    EXPECT_EQ(term->wait_for_exit(), 0) << term->screen();
    // Looked at after the exit, when the reader can no longer change the file. The 16 characters
    // are the group name, two numbers and the blanks between and after them.
    EXPECT_EQ(read_file(news->file("fred.nrc")).substr(0, 16), "comp.lang.c 1 3 ");
}

TEST_F(RealReader, the_viewer_decodes_extracts_and_scrolls) {
    ASSERT_NO_FATAL_FAILURE(open_first_group());
    term->keys({"Enter"});
    ASSERT_TRUE(term->wait_for("Gur qbt onexf.")) << term->screen();
    // Switches the letters by 13 places, so "Gur qbt onexf." becomes readable and plain text turns
    // unreadable.
    term->keys({"x"});
    EXPECT_TRUE(row_shows(6, "The dog barks.")) << term->screen();
    term->keys({"w"});
    term->keys({"End"});                                           // the last page that holds text
    EXPECT_TRUE(row_shows(23, "Obql yvar 30.")) << term->screen(); // still decoded
    // Home goes back to where the article opened, just past its headers, so one step up scrolls a
    // header line into row 5.
    term->keys({"Home", "Up"});
    EXPECT_TRUE(row_shows(5, "Subject: Dogs")) << term->screen();
    term->keys({"Escape", "Escape", "Escape"});
    EXPECT_EQ(term->wait_for_exit(), 0) << term->screen();
    std::string extract = read_file(news->root() + "/extract.nws");
    EXPECT_EQ(extract.substr(0, 21), std::string(ENTRY_SEPARATOR));
    // The extract was written with the letters switched, and holds the text as the screen showed
    // it, not as the group file stores it.
    EXPECT_NE(extract.find("The dog barks.\n"), std::string::npos);
}

TEST_F(RealReader, tab_on_the_thread_list_opens_the_next_unread_article) {
    ASSERT_NO_FATAL_FAILURE(open_first_group());
    term->keys({"Tab"});
    ASSERT_TRUE(term->wait_for("Article:  1 of  2")) << term->screen();
    term->keys({"Tab"});
    ASSERT_TRUE(term->wait_for("Article:  2 of  2")) << term->screen();
    // The thread has no unread article left, so Tab returns to the list, where the unread column
    // of Dogs is now blank.
    term->keys({"Tab"});
    ASSERT_TRUE(row_shows(4, "   0.         2 Dogs")) << term->screen();
    // From the list Tab skips the finished thread and opens Cats.
    term->keys({"Tab"});
    ASSERT_TRUE(term->wait_for("Article:  1 of  1")) << term->screen();
    // With all three articles read, Tab on the list reports that nothing is left. The reader is
    // then still in the thread list, so two Escapes end it.
    term->keys({"Escape", "Tab"});
    EXPECT_TRUE(term->wait_for("-- No more articles to read --")) << term->screen();
    term->keys({"Escape", "Escape"});
    EXPECT_EQ(term->wait_for_exit(), 0) << term->screen();
}

} // namespace

namespace {

// Today's news in the terminal: Latin-1, UTF-8 and encoded words, Greek,
// KOI8-R Cyrillic and Japanese read right in the thread list and the
// viewer; the layout of long lines; searching; typed text kept as UTF-8.
class TodaysNews : public ReaderOnTerminal {
  protected:
    void SetUp() override {
        ReaderOnTerminal::SetUp();
        // Without this the setup would go on and start a terminal although the base class has just
        // skipped the test.
        if (IsSkipped()) return;
        std::string words, filler;
        while (words.size() < 300) words += "word" + std::to_string(words.size()) + " ";
        // Pushes "last line" off the first page, so the End and search tests can't pass without
        // moving the text.
        for (int i = 1; i <= 30; i++) filler += "filler " + std::to_string(i) + "\n";
        // The subjects come as raw bytes, as raw UTF-8 and as encoded words. Byte \x96 is a
        // control code in ISO-8859-1 but a dash in Windows-1252, and the tests expect the dash
        // although the header names ISO-8859-1.
        news = news_with({{"de.etc.misc",
                           "deetc",
                           0,
                           {"From: J\xfcrgen <j@x.de>\nSubject: Gr\xfc\xdf"
                            "e aus K\xf6ln \x96 caf\xe9\n"
                            "Content-Type: text/plain; charset=ISO-8859-1\n\n"
                            "Gr\xfc\xdf"
                            "e aus K\xf6ln \x96 caf\xe9\n" +
                                std::string(79, '-') + "\n" + words + "\n" + filler + "last line\n",
                            "From: Ana <a@x.pt>\nSubject: Grüße – naïve café ☕\n"
                            "Content-Type: text/plain; charset=UTF-8\n\nGrüße – naïve café ☕\n",
                            "From: =?UTF-8?Q?J=C3=BCrgen?= <j@x.de>\n"
                            "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=\n\nPlain text.\n",
                            "From: n@x.gr\nSubject: =?ISO-8859-7?B?yuHr5+zd8eE=?=\n"
                            "Content-Type: text/plain; charset=iso-8859-7\n"
                            "Content-Transfer-Encoding: "
                            "quoted-printable\n\n=CA=E1=EB=E7=EC=DD=F1=E1 =EA=FC=F3=EC=E5\n",
                            "From: i@x.ru\nSubject: =?KOI8-R?B?8NLJ18XU?=\n"
                            "Content-Type: text/plain; charset=KOI8-R\n\n\xf0\xd2\xc9\xd7\xc5\xd4, "
                            "\xcd\xc9\xd2\n",
                            "From: t@x.jp\nSubject: =?UTF-8?B?5pel5pys6Kqe44Gu44OG44K544OI?=\r\n"
                            "Content-Type: text/plain; charset=UTF-8\r\n\r\n"
                            "日本語のテスト\r\n"}}});
        // If this fails, the test body doesn't run, as the framework skips it after a fatal
        // failure in SetUp.
        open_first_group("de.etc.misc", {{"TERM", "xterm-256color"}});
    }
    void leave() {
        // Three are needed from the viewer, the deepest screen; from the thread list two already
        // end the reader and the third is left over.
        term->keys({"Escape", "Escape", "Escape"});
        EXPECT_EQ(term->wait_for_exit(), 0) << term->screen();
    }
};

TEST_F(TodaysNews, the_thread_list_shows_every_subject_decoded) {
    // Six articles make six threads, numbered from 0 on row 4. The first and third subjects begin
    // alike but differ at the end, so they don't join.
    EXPECT_TRUE(row_shows(4, "    >    0.    1    1 Grüße aus Köln – café")) << term->screen();
    EXPECT_TRUE(row_shows(5, "         1.    1    1 Grüße – naïve café ☕")) << term->screen();
    EXPECT_TRUE(row_shows(6, "         2.    1    1 Grüße aus Köln")) << term->screen();
    EXPECT_TRUE(row_shows(7, "         3.    1    1 Καλημέρα")) << term->screen();
    EXPECT_TRUE(row_shows(8, "         4.    1    1 Привет")) << term->screen();
    EXPECT_TRUE(row_shows(9, "         5.    1    1 日本語のテスト")) << term->screen();
    leave();
}

TEST_F(TodaysNews, the_viewer_shows_each_article_decoded) {
    const std::vector<std::pair<std::string, std::string>> articles = {
        {"From: Jürgen <j@x.de>", "Grüße aus Köln – café"},
        {"From: Ana <a@x.pt>", "Grüße – naïve café ☕"},
        {"From: Jürgen <j@x.de>", "Plain text."},
        {"From: n@x.gr", "Καλημέρα κόσμε"},
        {"From: i@x.ru", "Привет, мир"},
        {"From: t@x.jp", "日本語のテスト"},
    };
    for (size_t i = 0; i < articles.size(); i++) {
        // Coming back from the viewer leaves the cursor on the thread just read, so each round but
        // the first steps down once.
        if (i > 0) term->keys({"Down"});
        term->keys({"Enter"});
        ASSERT_TRUE(term->wait_for("Article:  1 of  1")) << term->screen();
        EXPECT_TRUE(row_shows(3, articles[i].first)) << i << "\n" << term->screen();
        EXPECT_TRUE(row_shows(6, articles[i].second)) << i << "\n" << term->screen();
        term->keys({"Escape"});
        ASSERT_TRUE(term->wait_for("ENTER=next article")) << term->screen();
    }
    // The loop ends on thread 5; three steps up reach thread 2, whose subject is an encoded word.
    term->keys({"Up", "Up", "Up", "Enter"});
    ASSERT_TRUE(term->wait_for("Article:  1 of  1")) << term->screen();
    // The two blanks prove that the subject ends there: the first article's goes on with a dash
    // after one blank.
    EXPECT_TRUE(row_shows(2, "Subject: Grüße aus Köln  ")) << term->screen();
    leave();
}

// A line of 79 characters is one row; a line of words longer than 254
// characters wraps at its blanks as one line; End shows the last page.
TEST_F(TodaysNews, long_lines_wrap_at_blanks_and_end_shows_the_last_text) {
    term->keys({"Enter"});
    ASSERT_TRUE(term->wait_for("Article:  1 of  1")) << term->screen();
    EXPECT_TRUE(row_shows(7, std::string(79, '-'))) << term->screen();
    // Directly below the dashes: had the 79 characters spilled over, an extra row would stand
    // between them.
    EXPECT_EQ(term->row(8).substr(0, 6), "word0 ") << term->screen();
    // The line has a little over 300 characters and a row takes fewer than 80, so it fills rows 8
    // to 10 and ends on a fourth, which may be short.
    for (int r = 8; r <= 10; r++) {
        std::string row = term->row(r);
        EXPECT_GE(row.size(), 70u) << r << "\n" << term->screen();
        EXPECT_NE(row.back(), ' ') << r;
        // Looks at the last four characters: a row that ends in "word" would have lost its number
        // to the next row.
        EXPECT_EQ(row.find("word", row.size() - 4), std::string::npos) << r; // no word cut
    }
    term->keys({"End"});
    EXPECT_TRUE(row_shows(23, "last line")) << term->screen();
    leave();
}

TEST_F(TodaysNews, searches_find_decoded_text_and_typed_text_stays_utf8) {
    term->keys({"/"});
    ASSERT_TRUE(term->wait_for("Search for:")) << term->screen();
    // The capitals must match "Köln", so case is folded for the umlaut too. Thread 0 also contains
    // the word, but the search starts after the cursor and so stops at thread 2 on row 6.
    term->keys({"KÖLN", "Enter"});
    EXPECT_TRUE(row_shows(6, "    >    2.")) << term->screen();
    // Repeats the search from thread 2; it doesn't wrap round to thread 0, which would match.
    term->keys({"n"});
    EXPECT_TRUE(row_shows(24, "-- Not found --")) << term->screen(); // none after the cursor
    term->keys({"/"});
    ASSERT_TRUE(term->wait_for("Search for:")) << term->screen();
    term->keys({"мир", "Enter"});
    EXPECT_TRUE(row_shows(24, "-- Not found --")) << term->screen(); // only in a body
    // A failed search leaves the cursor where it was.
    EXPECT_TRUE(row_shows(6, "    >    2.")) << term->screen();
    // Home returns to thread 0, whose article is the one that holds "last line"; the slash then
    // searches inside the viewer.
    term->keys({"Home", "Enter", "/"});
    ASSERT_TRUE(term->wait_for("Search for:")) << term->screen();
    term->keys({"LAST", "Enter"});
    // The viewer scrolls the line it found to row 5, the top row of the text.
    EXPECT_TRUE(row_shows(5, "last line")) << term->screen();
    term->keys({"s"});
    ASSERT_TRUE(term->wait_for("Enter filename?")) << term->screen();
    // Letters outside ASCII in the name show whether typed text reaches the file system as UTF-8
    // bytes.
    std::string name = news->root() + "/Grüße.txt";
    term->keys({name, "Enter"});
    leave();
    // An ASSERT, because reading the content makes no sense when the file was saved under another
    // name or not at all.
    ASSERT_TRUE(file_exists(name));
    EXPECT_EQ(read_file(name).substr(0, 22), "From: J\xfcrgen <j@x.de>\n");
}

} // namespace
