/*
 * Checks what the reader leaves on disk, on the screen and in its output when it stops on an
 * error, ends normally or cannot start. The fixture opens a group with one read mark and switches
 * on the saving of marks at a fatal stop. EXPECT_EXIT runs its statement in a child process, so
 * marks set in there can be seen by the test only through the read list file. The last tests start
 * the program itself and compare its output word for word.
 */
#include "reader_fixture.h"

#include "reader/screens/screens.h"
#include "tests/support/faults.h"
#include "tests/support/run.h"

using namespace wrenrd;

namespace {

class StartAndEnd : public ReaderTest {
  protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // The group holds articles 121 to 130, and the read list starts with 121 marked.
        open_reader({{"comp.lang.c", "complang", 120, 130}, {"junk", "junk", 0, 0}}, {},
                    "comp.lang.c 121 \n");
        keep_marks_on_fatal_stop();
    }
};

TEST_F(StartAndEnd, a_fatal_stop_during_the_run_writes_the_read_marks_first) {
    EXPECT_EXIT(
        {
            mark_article_read(group("comp.lang.c"), 125);
            fatal_exit(1, "\nwrenrd: index file is corrupt\n");
        },
        ::testing::ExitedWithCode(1), "wrenrd: index file is corrupt");
    EXPECT_EQ(read_list_file(), "comp.lang.c 121 125 \n");
}

TEST_F(StartAndEnd, marks_that_cannot_be_written_are_reported_and_the_stop_keeps_its_message) {
    // The new list is written under a name of its own, and that open is made to fail; the old list
    // must therefore come through unchanged.
    set_faults("open=fred.nrc.new");
    EXPECT_EXIT(
        {
            mark_article_read(group("comp.lang.c"), 125);
            fatal_exit(1, "wrenrd: index file is corrupt\n");
        },
        ::testing::ExitedWithCode(1),
        "can't open user's rc file for output \\(.*/fred.nrc.new: Permission denied\\)\n"
        "wrenrd: index file is corrupt\n");
    EXPECT_EQ(read_list_file(), "comp.lang.c 121 \n");
}

TEST_F(StartAndEnd, the_end_writes_the_marks_once_and_a_later_stop_does_not_touch_them) {
    mark_article_read(group("comp.lang.c"), 126);
    // Called in the test's own process, so the child started below inherits the knowledge that the
    // marks are already written.
    end_reader();
    EXPECT_EQ(read_list_file(), "comp.lang.c 121 126 \n");
    // A text the reader would not write itself: a second writing of the marks would replace it.
    write_file(read_list_path(), "edited by hand\n");
    EXPECT_EXIT(fatal_exit(1, "later\n"), ::testing::ExitedWithCode(1), "later");
    EXPECT_EQ(read_list_file(), "edited by hand\n");
}

TEST_F(StartAndEnd, the_end_clears_the_screen) {
    con_puts("something");
    end_reader();
    for (int r = 1; r <= 25; r++) EXPECT_EQ(trimmed(r), "") << r;
}

// wrenrd itself, without a terminal.
TEST(Wrenrd, loads_in_order_on_one_line_and_needs_a_terminal) {
    NewsDir news;
    RUN_RESULT r = run_program("wrenrd", {}, news.env());
    EXPECT_EQ(r.out,
              "loading config... loading active... loading read list... loading history... \n");
    EXPECT_EQ(r.err, "console: the screen needs a terminal on standard input and output\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(file_exists(news.file("fred.nrc"))); // nothing was read, nothing written
}

// Each key that no rc file gives is named, with the files read.
TEST(Wrenrd, stops_before_loading_anything_when_settings_are_missing) {
    NewsDir news;
    std::string files = " (WRENRDRC=" + news.personal_rc() + ", UUPCSYSRC=" + news.sys_rc() + ")\n";
    // Builds the whole expected error text, one line for each key. The order counts, since the
    // result is compared as one string.
    auto missing = [&](std::vector<const char*> keys) {
        std::string text = "Couldn't find neccessary item in the .rc files\n";
        for (const char* key : keys) text += std::string("rc key '") + key + "' missing" + files;
        return text;
    };
    // The personal file gives one key only, while the system file of the news directory still
    // gives its own, so seven keys are missing.
    write_file(news.personal_rc(), "mailbox=fred\n");
    RUN_RESULT r = run_program("wrenrd", {}, news.env());
    EXPECT_EQ(r.out, "loading config... ");
    EXPECT_EQ(r.err, missing({"Signature", "name", "Organization", "Replyto", "Editor", "Home",
                              "Aliases"}));
    EXPECT_EQ(r.code, 1);
    // With the system file empty as well, its five keys come in front of the seven.
    write_file(news.sys_rc(), "");
    r = run_program("wrenrd", {}, news.env());
    EXPECT_EQ(r.err, missing({"mailserv", "nodename", "newsdir", "domain", "tempdir", "Signature",
                              "name", "Organization", "Replyto", "Editor", "Home", "Aliases"}));
}

} // namespace
