/*
 * Writes messages, prompts and status texts to the console held in memory and reads the cells
 * back, to pin down their place on rows 24 and 25 and their colours. The fixture gives text and
 * message lines different colours, so a cell shows which of the two was in force when it was
 * written.
 */
#include "reader/reader.h"
#include "reader/screens/screens.h"
#include "reader_fixture.h"

using namespace wrenrd;

namespace {

class ScreenLines : public ReaderTest {
  protected:
    void SetUp() override {
        ReaderTest::SetUp();
        make_news(standard_groups());
        // The settings must be in the rc file before load_reader reads it. The colours read back
        // as numbers: blue 1, green 2, red 4, yellow 6.
        append_file(news->personal_rc(),
                    "color textf gre\ncolor textb blu\ncolor msgf yel\ncolor msgb red\n");
        load_reader();
        con_textbackground(textb);
        con_textcolor(textf);
        con_clear();
    }
};

TEST_F(ScreenLines, a_message_is_centred_by_half_its_length_rounded_down) {
    // The column is 40 less half the length, but at least 1: 31 characters give 40 - 15 = 25,
    // while 80 would give 0.
    struct CASE {
        std::string text;
        int col;
    } cases[] = {{std::string(31, 'm'), 25},
                 {std::string(30, 'm'), 25},
                 {"m", 40},
                 {std::string(80, 'm'), 1}};
    for (const CASE& c : cases) {
        show_message(c.text.c_str());
        EXPECT_EQ(text_at(c.col, 24, c.text.size()), c.text) << c.text.size();
        // Nothing of the message before may remain behind the new one.
        EXPECT_EQ(trimmed(24).size(), c.col - 1 + c.text.size()) << c.text.size();
    }
}

TEST_F(ScreenLines, the_lines_are_cleared_in_the_message_colours_and_leave_the_text_colours_on) {
    con_goto(1, 24);
    con_puts("an old message that is longer than the new one");
    show_message("new");
    EXPECT_EQ(trimmed(24), std::string(38, ' ') + "new");
    for (int c = 1; c <= 80; c++) EXPECT_EQ(con_cell_bg(c, 24), 4) << c;
    EXPECT_EQ(con_cell_fg(39, 24), 6);
    // Written right behind "new", which fills columns 39 to 41, so column 42 shows the colours
    // left on.
    con_puts("x");
    EXPECT_EQ(con_cell_bg(42, 24), 1);
    EXPECT_EQ(con_cell_fg(42, 24), 2);
}

TEST_F(ScreenLines, a_prompt_starts_at_column_1_and_leaves_the_cursor_behind_it) {
    show_prompt("Enter filename? ");
    EXPECT_EQ(trimmed(24), "Enter filename?");
    // The prompt has 16 characters with its last blank, which trimmed() drops.
    EXPECT_EQ(con_col(), 17);
    EXPECT_EQ(con_row(), 24);
    con_script_line("notes.txt");
    char name[80];
    con_gets(name, sizeof name);
    EXPECT_EQ(trimmed(24), "Enter filename? notes.txt");
    EXPECT_EQ(con_cell_bg(20, 24), 4); // the echo stands on the message line
}

TEST_F(ScreenLines, the_status_line_is_row_25_and_a_long_text_never_wraps) {
    show_status("ESC=quit");
    EXPECT_EQ(trimmed(25), std::string(35, ' ') + "ESC=quit");
    std::string long_text(100, 's');
    show_message(long_text.c_str());
    EXPECT_EQ(row(24), std::string(80, 's'));
    EXPECT_EQ(trimmed(25), std::string(35, ' ') + "ESC=quit");
}

TEST_F(ScreenLines, the_banner_is_the_product_name_the_alpha_and_a_notice) {
    std::string banner = product_banner;
    // substr counts bytes: 13 up to the number, 2 for the alpha in UTF-8 and 1 for the blank.
    EXPECT_EQ(banner.substr(0, 16), "Wrenfeld 1.90\u03b1 ");
    EXPECT_GT(banner.size(), 16u);
    EXPECT_LE(con_columns(banner.c_str()), 40); // the title lines must fit the row
}

} // namespace
