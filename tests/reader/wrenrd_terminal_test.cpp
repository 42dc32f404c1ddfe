// wrenrd in a real terminal (tmux, 80 x 25), its screen read back as text.
#include "tests/support/newsdir.h"
#include "tests/support/run.h"
#include "tests/support/tmux.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Where tmux is missing, the skip in SetUp keeps the test body from running. Otherwise each test
// calls start() once, sends keys and waits for a text of the next screen before it reads rows,
// because the program draws in its own time.
class WrenrdTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxTerminal::available()) GTEST_SKIP() << "tmux is not installed";
    }
    // The read list has to be on disk before wrenrd starts. The wait for the key help at the end
    // means that a test's first key meets a drawn group list.
    void start(const std::vector<GROUP_SPEC>& groups, const std::string& read_list = "") {
        news = std::make_unique<NewsDir>(groups);
        if (!read_list.empty()) write_file(news->file("fred.nrc"), read_list);
        term = std::make_unique<TmuxTerminal>(std::vector<std::string>{bin_path("wrenrd")},
                                              news->env());
        ASSERT_TRUE(term->wait_for("ESC=quit")) << term->screen();
    }
    // The row of the ">" marker of the list, 0 when none.
    int marker_row() const {
        for (int r = 4; r <= 22; r++)
            if (term->row(r).substr(0, 5) == "    >") return r;
        return 0;
    }
    // news comes first, so term, destroyed in reverse order, is gone before the directory it runs
    // on.
    std::unique_ptr<NewsDir> news;
    std::unique_ptr<TmuxTerminal> term;
};

// The numbers are the last one before the first article and the last one of all: 120 and 175 give
// articles 121 to 175, 55 in number, and 10 and 13 give three. Equal numbers make an empty group.
std::vector<GROUP_SPEC> some_groups() {
    return {{"comp.lang.c", "complang", 120, 175},
            {"comp.std.c", "compstd", 0, 0},
            {"sci.space", "scispace", 10, 13},
            {"junk", "junk", 0, 0}};
}

TEST_F(WrenrdTerminal, starts_on_the_group_list_with_its_unread_counts) {
    start(some_groups(), "comp.lang.c 121 \n");
    // substr counts bytes, and the alpha takes two of the 48 in UTF-8.
    EXPECT_EQ(term->row(1).substr(0, 48), "         Select Newsgroup  (Wrenfeld 1.90\u03b1 offl");
    // Article 121 is in the read list, so 54 of the 55 are unread.
    EXPECT_EQ(term->row(4),
              "    >    0. comp.lang.c                                          54 (55)");
    EXPECT_EQ(term->row(5),
              "         1. comp.std.c                                              (0)");
    EXPECT_EQ(term->row(6),
              "         2. sci.space                                             3 (3)");
    EXPECT_EQ(term->row(25),
              "     ESC=quit   TAB=next unread group   ENTER=read group   F1 or '?'=help");
}

TEST_F(WrenrdTerminal, tab_moves_to_the_next_unread_group_until_there_is_none) {
    start(some_groups());
    term->keys({"Tab"});
    ASSERT_TRUE(term->wait_for("    >    2. sci.space")) << term->screen();
    // Only the empty junk follows sci.space, and the search does not wrap to comp.lang.c although
    // its articles are still unread; the marker stays on row 4 + 2.
    term->keys({"Tab"});
    ASSERT_TRUE(term->wait_for("-- No more articles to read --")) << term->screen();
    EXPECT_EQ(marker_row(), 6);
}

TEST_F(WrenrdTerminal, paging_through_thirty_groups) {
    std::vector<GROUP_SPEC> groups;
    for (int i = 0; i < 29; i++) {
        char name[16], file[16];
        std::snprintf(name, sizeof name, "group.%02d", i);
        std::snprintf(file, sizeof file, "g%02d", i);
        groups.push_back({name, file, 0, i});
    }
    groups.push_back({"junk", "junk", 0, 0});
    start(groups);
    // The list shows 19 groups, on rows 4 to 22, and the page moves the marker by 19. The list
    // then starts at 10, which puts 19 on row 4 + 9 = 13.
    term->keys({"NPage"});
    ASSERT_TRUE(term->wait_for("    >   19. group.19")) << term->screen();
    EXPECT_EQ(term->row(4).substr(0, 20), "        10. group.10");
    EXPECT_EQ(marker_row(), 13);
    term->keys({"End"});
    ASSERT_TRUE(term->wait_for("    >   29. junk")) << term->screen();
    EXPECT_EQ(term->row(4).substr(0, 20), "        20. group.20");
    term->keys({"Home"});
    ASSERT_TRUE(term->wait_for("    >    0. group.00")) << term->screen();
    EXPECT_EQ(marker_row(), 4);
}

TEST_F(WrenrdTerminal, help_pages_come_and_go) {
    start(some_groups());
    term->keys({"?"});
    ASSERT_TRUE(term->wait_for("New Group Help")) << term->screen();
    EXPECT_EQ(term->row(10), "   \u2191     move up one line");
    EXPECT_EQ(term->row(24), "                        -- Press any key to continue --");
    term->keys({"x"});
    ASSERT_TRUE(term->wait_for("ESC=quit")) << term->screen();
    term->keys({"F1"});
    ASSERT_TRUE(term->wait_for("New Group Help")) << term->screen();
    term->keys({"Enter"});
    ASSERT_TRUE(term->wait_for("ESC=quit")) << term->screen();
    term->keys({"F2"});
    ASSERT_TRUE(term->wait_for("Pre-set User values")) << term->screen();
}

TEST_F(WrenrdTerminal, c_marks_a_group_read_and_escape_writes_the_read_list) {
    start(some_groups(), "sci.space 11 \n");
    term->keys({"Down", "Down", "c"});
    ASSERT_TRUE(term->wait_for("Mark all articles as read (y/n)?")) << term->screen();
    term->keys({"y"});
    ASSERT_TRUE(
        term->wait_for("    >    2. sci.space                                               (3)"))
        << term->screen();
    // Until Escape the new marks are not in the file. On leaving, comp.lang.c gets a line though
    // nothing in it is read, while the empty groups get none.
    EXPECT_EQ(read_file(news->file("fred.nrc")), "sci.space 11 \n");
    term->keys({"Escape"});
    EXPECT_EQ(term->wait_for_exit(), 0);
    EXPECT_EQ(read_file(news->file("fred.nrc")), "comp.lang.c \nsci.space 11 12 13 \n");
}

TEST_F(WrenrdTerminal, ctrl_c_stops_the_run_but_keeps_its_read_marks) {
    start(some_groups());
    term->keys({"c", "y"});
    ASSERT_TRUE(
        term->wait_for("    >    0. comp.lang.c                                             (55)"))
        << term->screen();
    term->keys({"C-c"});
    // 130 is 128 + 2, the usual exit code for a run ended by SIGINT.
    EXPECT_EQ(term->wait_for_exit(), 130) << term->with_history();
    EXPECT_NE(term->with_history().find("stopped by signal 2"), std::string::npos)
        << term->with_history();
    EXPECT_EQ(read_file(news->file("fred.nrc")).substr(0, 16), "comp.lang.c 121 ");
}

} // namespace
