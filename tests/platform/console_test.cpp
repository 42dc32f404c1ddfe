#include "platform/console/console.h"

#include <gtest/gtest.h>

namespace {

class MemoryConsole : public ::testing::Test {
  protected:
    void SetUp() override { con_open_memory(); }
};

TEST_F(MemoryConsole, writes_text_at_the_cursor_in_the_current_colours) {
    con_textbackground(7);
    con_textcolor(0);
    con_clear();
    con_textbackground(1);
    con_textcolor(14);
    con_goto(5, 3);
    con_printf("%s %d", "row", 3);
    EXPECT_EQ(con_row_text(3).substr(4, 5), "row 3");
    EXPECT_EQ(con_cell_fg(5, 3), 14);
    EXPECT_EQ(con_cell_bg(5, 3), 1);
    EXPECT_EQ(con_cell_bg(10, 3), 7);
    EXPECT_EQ(con_col(), 10);
    con_puts("\r\nnext");
    EXPECT_EQ(con_row_text(4).substr(0, 4), "next");
}

TEST_F(MemoryConsole, clears_to_the_end_of_a_row_and_moves_rows) {
    for (int r = 1; r <= 25; r++) {
        con_goto(1, r);
        con_printf("row %d", r);
    }
    con_goto(4, 2);
    con_clear_eol();
    EXPECT_EQ(con_row_text(2).substr(0, 6), "row   ");
    con_goto(1, 23);
    con_delline();
    con_goto(1, 5);
    con_insline();
    EXPECT_EQ(con_row_text(5), std::string(80, ' '));
    EXPECT_EQ(con_row_text(6).substr(0, 5), "row 5");
    EXPECT_EQ(con_row_text(23).substr(0, 6), "row 22");
    EXPECT_EQ(con_row_text(24).substr(0, 6), "row 24");
    EXPECT_EQ(con_row_text(25).substr(0, 6), "row 25");
}

TEST_F(MemoryConsole, the_last_column_does_not_scroll_until_more_is_written) {
    con_goto(1, 25);
    con_puts(std::string(80, 'x').c_str());
    EXPECT_EQ(con_row_text(25), std::string(80, 'x'));
    con_goto(1, 1);
    con_puts("\x18\x19\x1a\x1b\xe0");
    EXPECT_EQ(con_row_text(1).substr(0, 5), "\x18\x19\x1a\x1b\xe0");
}

TEST_F(MemoryConsole, keys_and_lines_come_from_the_script) {
    con_script_keys(std::string("a\0H\x1b", 4));
    con_script_line("comp.lang.c");
    EXPECT_EQ(con_getkey(), 'a');
    EXPECT_EQ(con_getkey(), 0);
    EXPECT_EQ(con_getkey(), SCAN_UP);
    EXPECT_EQ(con_getkey(), KEY_ESC);
    char line[8];
    con_goto(1, 24);
    con_gets(line, sizeof line);
    EXPECT_STREQ(line, "comp.la");
    EXPECT_EQ(con_row_text(24).substr(0, 7), "comp.la");
    EXPECT_EXIT(con_getkey(), ::testing::ExitedWithCode(99), "no key left");
}

TEST_F(MemoryConsole, an_input_line_is_echoed_in_the_colours_of_its_cells) {
    con_goto(1, 24);
    con_textbackground(7);
    con_textcolor(0);
    con_clear_eol();
    con_puts("Enter filename? ");
    con_textbackground(0);
    con_textcolor(7);
    con_script_line("saved.txt");
    char line[80];
    con_gets(line, sizeof line);
    EXPECT_EQ(con_row_text(24).substr(0, 25), "Enter filename? saved.txt");
    EXPECT_EQ(con_cell_bg(17, 24), 7);
    EXPECT_EQ(con_cell_fg(25, 24), 0);
}

} // namespace
