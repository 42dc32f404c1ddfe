// The real wrenrd in a terminal: from the group list down to an article
// and back, the viewer's keys, and what reaches the files.
#include "group_fixture.h"
#include "tmux_session.h"

#include "tests/support/run.h"

namespace {

class RealReader : public ::testing::Test {
  protected:
    void SetUp() override {
        if (TmuxSession::tmux().empty()) GTEST_SKIP() << "tmux is not installed";
        if (!file_exists(bin_path("wrenrd"))) GTEST_SKIP() << "wrenrd is not built";
        std::string body;
        for (int i = 1; i <= 30; i++) body += "Body line " + std::to_string(i) + ".\n";
        news = make_news({{"comp.lang.c",
                           "complang",
                           0,
                           {article_text("Dogs", "Gur qbt onexf.\n" + body), article_text("Cats"),
                            article_text("Re: Dogs", "Second dog article.\n")}},
                          {"sci.space", "scispace", 0, {article_text("Orbits")}}});
    }
    void start() {
        session = std::make_unique<TmuxSession>(bin_path("wrenrd"), news->env(), news->root());
    }
    // Starts the reader and opens the first group, comp.lang.c.
    void open_first_group() {
        start();
        ASSERT_TRUE(session->wait_for("Select Newsgroup")) << session->screen();
        session->keys({"Enter"});
        ASSERT_TRUE(session->wait_for("Group: comp.lang.c")) << session->screen();
    }

    std::unique_ptr<NewsDir> news;
    std::unique_ptr<TmuxSession> session;
};

TEST_F(RealReader, reads_a_group_from_the_group_list_down_to_an_article_and_back) {
    ASSERT_NO_FATAL_FAILURE(open_first_group());
    EXPECT_TRUE(session->wait_for("   0.    2    2 Dogs")) << session->screen();
    EXPECT_TRUE(session->wait_for("   1.    1    1 Cats")) << session->screen();
    session->keys({"Enter"});
    ASSERT_TRUE(session->wait_for("Article:  1 of  2")) << session->screen();
    EXPECT_TRUE(session->wait_for("Gur qbt onexf.")) << session->screen();
    session->keys({"Down", "Down"});
    EXPECT_TRUE(session->wait_for("Body line 1.", 5)) << session->screen();
    EXPECT_TRUE(session->wait_for("Body line 19.", 23)) << session->screen();
    session->keys({"Enter"});
    ASSERT_TRUE(session->wait_for("Article:  2 of  2")) << session->screen();
    EXPECT_TRUE(session->wait_for("Second dog article.")) << session->screen();
    session->keys({"Escape"});
    ASSERT_TRUE(session->wait_for("   0.         2 Dogs")) << session->screen();
    session->keys({"Escape"});
    ASSERT_TRUE(session->wait_for("Select Newsgroup")) << session->screen();
    session->keys({"Escape"});
    ASSERT_TRUE(session->wait_for("EXITED:")) << session->screen();
    EXPECT_EQ(read_file(news->file("fred.nrc")).substr(0, 16), "comp.lang.c 1 3 ");
}

TEST_F(RealReader, the_viewer_decodes_extracts_and_scrolls) {
    ASSERT_NO_FATAL_FAILURE(open_first_group());
    session->keys({"Enter"});
    ASSERT_TRUE(session->wait_for("Gur qbt onexf.")) << session->screen();
    session->keys({"x"});
    EXPECT_TRUE(session->wait_for("The dog barks.")) << session->screen();
    session->keys({"w"});
    session->keys({"End", "Up"});
    EXPECT_TRUE(session->wait_for("Body line 30.", 5)) << session->screen();
    session->keys({"Home", "Up"});
    EXPECT_TRUE(session->wait_for("Subject: Dogs", 5)) << session->screen();
    session->keys({"Escape", "Escape", "Escape"});
    ASSERT_TRUE(session->wait_for("EXITED:")) << session->screen();
    std::string extract = read_file(news->root() + "/extract.nws");
    EXPECT_EQ(extract.substr(0, 21), std::string(ENTRY_SEPARATOR));
    EXPECT_NE(extract.find("The dog barks.\n"), std::string::npos);
}

TEST_F(RealReader, tab_on_the_thread_list_opens_the_next_unread_article) {
    ASSERT_NO_FATAL_FAILURE(open_first_group());
    session->keys({"Tab"});
    ASSERT_TRUE(session->wait_for("Article:  1 of  2")) << session->screen();
    session->keys({"Tab"});
    ASSERT_TRUE(session->wait_for("Article:  2 of  2")) << session->screen();
    session->keys({"Tab"});
    ASSERT_TRUE(session->wait_for("   0.         2 Dogs")) << session->screen();
    session->keys({"Tab"});
    ASSERT_TRUE(session->wait_for("Article:  1 of  1")) << session->screen();
    session->keys({"Escape", "Tab"});
    EXPECT_TRUE(session->wait_for("-- No more articles to read --")) << session->screen();
    session->keys({"Escape", "Escape"});
    EXPECT_TRUE(session->wait_for("EXITED:")) << session->screen();
}

} // namespace
