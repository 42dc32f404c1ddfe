// The real wrenrd in a terminal: from the group list down to an article
// and back, the viewer's keys, and what reaches the files.
#include "group_fixture.h"

#include "tests/support/run.h"
#include "tests/support/tmux.h"

#include <chrono>
#include <thread>

namespace {

class RealReader : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxTerminal::available()) GTEST_SKIP() << "tmux is not installed";
        std::string body;
        for (int i = 1; i <= 30; i++) body += "Body line " + std::to_string(i) + ".\n";
        news = news_with({{"comp.lang.c",
                           "complang",
                           0,
                           {article_text("Dogs", "Gur qbt onexf.\n" + body), article_text("Cats"),
                            article_text("Re: Dogs", "Second dog article.\n")}},
                          {"sci.space", "scispace", 0, {article_text("Orbits")}}});
    }
    // Starts the reader and opens the first group, comp.lang.c.
    void open_first_group() {
        term = std::make_unique<TmuxTerminal>(std::vector<std::string>{bin_path("wrenrd")},
                                              news->env());
        ASSERT_TRUE(term->wait_for("Select Newsgroup")) << term->screen();
        term->keys({"Enter"});
        ASSERT_TRUE(term->wait_for("Group: comp.lang.c")) << term->screen();
    }
    // Waits (at most five seconds) until row r shows the text.
    bool row_shows(int r, const std::string& text) {
        for (int i = 0; i < 100; i++) {
            if (term->row(r).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::unique_ptr<NewsDir> news;
    std::unique_ptr<TmuxTerminal> term;
};

TEST_F(RealReader, reads_a_group_from_the_group_list_down_to_an_article_and_back) {
    ASSERT_NO_FATAL_FAILURE(open_first_group());
    EXPECT_TRUE(row_shows(4, "    >    0.    2    2 Dogs")) << term->screen();
    EXPECT_TRUE(row_shows(5, "         1.    1    1 Cats")) << term->screen();
    term->keys({"Enter"});
    ASSERT_TRUE(term->wait_for("Article:  1 of  2")) << term->screen();
    EXPECT_TRUE(row_shows(6, "Gur qbt onexf.")) << term->screen();
    term->keys({"Down", "Down"});
    EXPECT_TRUE(row_shows(5, "Body line 1.")) << term->screen();
    EXPECT_TRUE(row_shows(23, "Body line 19.")) << term->screen();
    EXPECT_TRUE(row_shows(25, "ESC=select thread")) << term->screen();
    term->keys({"Enter"});
    ASSERT_TRUE(term->wait_for("Article:  2 of  2")) << term->screen();
    EXPECT_TRUE(term->wait_for("Second dog article.")) << term->screen();
    term->keys({"Escape"});
    ASSERT_TRUE(row_shows(4, "   0.         2 Dogs")) << term->screen();
    term->keys({"Escape"});
    ASSERT_TRUE(term->wait_for("Select Newsgroup")) << term->screen();
    term->keys({"Escape"});
    EXPECT_EQ(term->wait_for_exit(), 0) << term->screen();
    EXPECT_EQ(read_file(news->file("fred.nrc")).substr(0, 16), "comp.lang.c 1 3 ");
}

TEST_F(RealReader, the_viewer_decodes_extracts_and_scrolls) {
    ASSERT_NO_FATAL_FAILURE(open_first_group());
    term->keys({"Enter"});
    ASSERT_TRUE(term->wait_for("Gur qbt onexf.")) << term->screen();
    term->keys({"x"});
    EXPECT_TRUE(row_shows(6, "The dog barks.")) << term->screen();
    term->keys({"w"});
    term->keys({"End"});                                           // the last page that holds text
    EXPECT_TRUE(row_shows(23, "Obql yvar 30.")) << term->screen(); // still decoded
    term->keys({"Home", "Up"});
    EXPECT_TRUE(row_shows(5, "Subject: Dogs")) << term->screen();
    term->keys({"Escape", "Escape", "Escape"});
    EXPECT_EQ(term->wait_for_exit(), 0) << term->screen();
    std::string extract = read_file(news->root() + "/extract.nws");
    EXPECT_EQ(extract.substr(0, 21), std::string(ENTRY_SEPARATOR));
    EXPECT_NE(extract.find("The dog barks.\n"), std::string::npos);
}

TEST_F(RealReader, tab_on_the_thread_list_opens_the_next_unread_article) {
    ASSERT_NO_FATAL_FAILURE(open_first_group());
    term->keys({"Tab"});
    ASSERT_TRUE(term->wait_for("Article:  1 of  2")) << term->screen();
    term->keys({"Tab"});
    ASSERT_TRUE(term->wait_for("Article:  2 of  2")) << term->screen();
    term->keys({"Tab"});
    ASSERT_TRUE(row_shows(4, "   0.         2 Dogs")) << term->screen();
    term->keys({"Tab"});
    ASSERT_TRUE(term->wait_for("Article:  1 of  1")) << term->screen();
    term->keys({"Escape", "Tab"});
    EXPECT_TRUE(term->wait_for("-- No more articles to read --")) << term->screen();
    term->keys({"Escape", "Escape"});
    EXPECT_EQ(term->wait_for_exit(), 0) << term->screen();
}

} // namespace
