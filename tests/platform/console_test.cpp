/*
 * Drives the console on its in-memory screen and reads back what the cells hold, so no terminal is
 * needed. The fixture opens that screen before a test body runs; output then goes in at the
 * cursor, and the row, cell and colour queries show the result. Input comes from scripted keys and
 * lines, which must be queued before the call that takes them. Columns and rows count from 1, on a
 * screen of 80 by 25.
 */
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
    // The text fills columns 5 to 9, so column 10 still has the background that con_clear gave it.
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
    // Deleting row 23 pulls rows 24 and 25 up by one and leaves the last row blank. The insertion
    // at row 5 then pushes rows 5 to 24 down, so "row 24" and "row 25" are back in their places,
    // the blank row falls off the end and "row 23" is gone.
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
    // A wrap right after the 80th character would scroll the screen and leave row 25 without its
    // text.
    con_puts(std::string(80, 'x').c_str());
    EXPECT_EQ(con_row_text(25), std::string(80, 'x'));
}

// Each cell holds one character: a wide one takes two cells (the second
// marked as its right half), a combining mark joins the cell before it,
// and what cannot be shown is one stand-in.
TEST_F(MemoryConsole, cells_hold_characters_of_every_width) {
    con_goto(1, 1);
    con_puts("\u2191\u2193\u03b1 Gr\u00fc\u00dfe \u4e2d\u6587! nai\u0308ve");
    std::string shown = "\u2191\u2193\u03b1 Gr\u00fc\u00dfe \u4e2d\u6587! nai\u0308ve ";
    EXPECT_EQ(con_row_text(1).substr(0, shown.size()), shown);
    EXPECT_EQ(con_cell_char(1, 1), U'\u2191');
    EXPECT_EQ(con_cell_char(11, 1), U'\u4e2d');
    EXPECT_EQ(con_cell_char(12, 1), 0u);
    EXPECT_EQ(con_cell_char(13, 1), U'\u6587');
    EXPECT_EQ(con_cell_char(15, 1), U'!');
    EXPECT_EQ(con_cell_char(19, 1), U'i');
    EXPECT_EQ(con_cell_char(20, 1), U'v');
    // 19 narrow characters take 17 to 21 at the end of the row, and the two wide ones take 11 to
    // 14. The combining mark adds no column, so the cursor stops at 22.
    EXPECT_EQ(con_col(), 22);
    con_goto(1, 2);
    con_puts("a\x01"
             "b\xff\xc3"
             "c\td\x7f");
    std::string stand_ins = "a\ufffdb\ufffd\ufffdc d\ufffd ";
    EXPECT_EQ(con_row_text(2).substr(0, stand_ins.size()), stand_ins);
}

TEST_F(MemoryConsole, a_wide_character_written_over_loses_both_halves) {
    con_goto(1, 1);
    con_puts("\u4e2d\u6587\u5b57");
    // Column 2 is the right half of the first character, so its left half in column 1 turns blank.
    con_goto(2, 1);
    con_puts("x");
    EXPECT_EQ(con_row_text(1).substr(0, 8), " x\u6587\u5b57");
    // The clearing starts at the right half of the second character, and its left half in column 3
    // goes too.
    con_goto(4, 1);
    con_clear_eol();
    EXPECT_EQ(con_row_text(1), " x" + std::string(78, ' '));
    // Two columns do not fit at column 80: that cell stays blank and the character moves whole to
    // the next row.
    con_goto(80, 3);
    con_puts("\u4e2d");
    EXPECT_EQ(con_row_text(3), std::string(80, ' '));
    EXPECT_EQ(con_row_text(4).substr(0, 4), "\u4e2d ");
}

TEST_F(MemoryConsole, text_is_cut_to_whole_characters_within_its_columns) {
    EXPECT_EQ(con_columns("Gr\u00fc\u00dfe \u4e2d\u6587"), 10);
    con_goto(1, 1);
    // The third character would end at column 6, past the limit of 5, so 4 columns are used.
    EXPECT_EQ(con_puts_cut("\u4e2d\u6587\u5b57", 5), 4);
    EXPECT_EQ(con_puts_cut("ab\r\ncd", 4), 4);
    std::string cut = "\u4e2d\u6587ab\ufffd\ufffd ";
    EXPECT_EQ(con_row_text(1).substr(0, cut.size()), cut);
    // The mark still joins its letter although both columns are already used.
    EXPECT_EQ(con_puts_cut("na\u0308", 2), 2);
    cut = "\u4e2d\u6587ab\ufffd\ufffdna\u0308 ";
    EXPECT_EQ(con_row_text(1).substr(0, cut.size()), cut);
}

TEST_F(MemoryConsole, keys_and_lines_come_from_the_script) {
    // The length is given because the text holds a zero byte: four single bytes, two for the
    // accented letter and three for the wide one make 9.
    con_script_keys(std::string("a\0H\x1b\u00e9\u4e2d", 9));
    con_script_line("comp.lang.c");
    con_script_line("caf\u00e9s");
    EXPECT_EQ(con_getkey(), 'a');
    // An extended key arrives as two reads, first 0 and then its scan code.
    EXPECT_EQ(con_getkey(), 0);
    EXPECT_EQ(con_getkey(), SCAN_UP);
    EXPECT_EQ(con_getkey(), KEY_ESC);
    EXPECT_EQ(con_getkey(), 0xE9);
    EXPECT_EQ(con_getkey(), 0x4E2D);
    char line[8];
    con_goto(1, 24);
    con_gets(line, sizeof line);
    EXPECT_STREQ(line, "comp.la");
    EXPECT_EQ(con_row_text(24).substr(0, 7), "comp.la");
    char short_line[5]; // room for "caf" and not for the two bytes of the e
    con_goto(1, 23);
    con_gets(short_line, sizeof short_line);
    EXPECT_STREQ(short_line, "caf");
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
    // The prompt takes 16 columns, so the input runs from 17 to 25 and keeps the cells' colours,
    // not the current ones.
    EXPECT_EQ(con_cell_bg(17, 24), 7);
    EXPECT_EQ(con_cell_fg(25, 24), 0);
}

} // namespace
