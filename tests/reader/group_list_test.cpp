/*
 * Runs the newsgroup list on scripted keys and reads back the characters and colours left on the
 * in-memory console. The tests set up a news directory with chosen article ranges and read marks,
 * load the reader, and hand `head` to select_group(), mostly through run(). It gives back the
 * group chosen with Enter, or null after Escape. The keys are queued before the call, so a script
 * has to end the list itself, except where the screen is checked as the keys run out.
 */
#include "reader/screens/screens.h"
#include "reader_fixture.h"
#include "tests/support/faults.h"

#include <cstdio>

using namespace wrenrd;

namespace {

// The two numbers of a group are the one before its first article and that of its last: 120 and
// 175 stand for articles 121 to 175, 55 in all.
std::vector<GROUP_SPEC> four_groups() {
    return {{"comp.lang.c", "complang", 120, 175},
            {"comp.std.c", "compstd", 0, 0},
            {"sci.space", "scispace", 10, 13},
            {"rec.autos", "recautos", 0, 5},
            {"junk", "junk", 0, 0}};
}

// 29 groups and junk: group.00 ... group.28, each with 3 articles.
std::vector<GROUP_SPEC> thirty_groups() {
    std::vector<GROUP_SPEC> groups;
    for (int i = 0; i < 29; i++) {
        char name[16], file[16];
        std::snprintf(name, sizeof name, "group.%02d", i);
        std::snprintf(file, sizeof file, "g%02d", i);
        groups.push_back({name, file, 0, 3});
    }
    groups.push_back({"junk", "junk", 0, 0});
    return groups;
}

// The blanks in front count: trimmed() cuts a row only at its right end, so the text has to begin
// in column 6.
const char group_status[] =
    "     ESC=quit   TAB=next unread group   ENTER=read group   F1 or '?'=help";

class GroupList : public ReaderTest {
  protected:
    // The row of the one ">" in column 5 of the list rows, 0 when none.
    static int marker_row() {
        int found = 0;
        for (int r = 4; r <= 22; r++)
            if (con_cell_char(5, r) == '>') {
                // The search goes on after a hit, so a marker left on its old row by a cursor move
                // fails the test.
                EXPECT_EQ(found, 0) << "two markers";
                found = r;
            }
        return found;
    }
    ACTIVE* run(const std::string& script, ACTIVE* current = nullptr) {
        keys(script);
        return select_group(head, current);
    }
};

TEST_F(GroupList, each_group_shows_its_number_name_unread_count_and_range_in_fixed_columns) {
    open_reader(four_groups(), {}, "comp.lang.c 121 122 \n");
    // The header shows this divided by 1000, not by 1024: 5432k, where 1024 would give 5304k.
    set_faults("freemem@5432100");
    EXPECT_EQ(run("\x1b"), nullptr);
    EXPECT_EQ(trimmed(1),
              "         Select Newsgroup  (" + std::string(product_banner) + ") [5432k]");
    EXPECT_EQ(trimmed(2), "");
    EXPECT_EQ(trimmed(3), "");
    EXPECT_EQ(text_at(1, 4, 13), "    >    0. c");
    EXPECT_EQ(text_at(13, 4, 11), "comp.lang.c");
    // 55 articles less 121 and 122, which the read list names, leave 53 unread.
    EXPECT_EQ(text_at(63, 4, 11), "   53 (55) ");
    EXPECT_EQ(trimmed(5),
              "         1. comp.std.c                                              (0)");
    EXPECT_EQ(text_at(63, 6, 9), "    3 (3)");
    EXPECT_EQ(text_at(7, 8, 10), "   4. junk");
    for (int r = 9; r <= 24; r++) EXPECT_EQ(trimmed(r), "") << r;
    EXPECT_EQ(trimmed(25), group_status);
}

TEST_F(GroupList, a_group_of_40000_articles_shows_its_counts_and_keeps_its_marks) {
    open_reader({{"alt.big", "altbig", 0, 40000}, {"junk", "junk", 0, 0}}, {},
                "alt.big 1 2 39999 \n");
    EXPECT_EQ(run("\x1b"), nullptr);
    EXPECT_EQ(text_at(63, 4, 14), " 39997 (40000)");
    EXPECT_TRUE(article_is_read(head, 39999));
    EXPECT_FALSE(article_is_read(head, 40000));
}

TEST_F(GroupList, the_header_the_list_and_the_screen_lines_have_their_own_colours) {
    make_news(four_groups());
    append_file(news->personal_rc(), "color headf yel+\ncolor headb blu\ncolor textf cya+\n"
                                     "color textb red\ncolor msgf whi+\ncolor msgb mag\n");
    load_reader();
    // The first two TABs reach sci.space and rec.autos, passing the empty comp.std.c, which puts
    // the marker on row 7 for the colour check below.
    keys("\t\t\t\x1b"); // three TABs: the last one finds no more unread groups
    select_group(head, nullptr);
    ASSERT_EQ(trimmed(24).find("-- No more articles to read --"), 24u);
    for (int c = 1; c <= 80; c++) {
        for (int r = 1; r <= 3; r++) {
            EXPECT_EQ(con_cell_fg(c, r), 14) << c << "," << r;
            EXPECT_EQ(con_cell_bg(c, r), 1) << c << "," << r;
        }
        for (int r = 4; r <= 23; r++) EXPECT_EQ(con_cell_bg(c, r), 4) << c << "," << r;
        for (int r = 24; r <= 25; r++) EXPECT_EQ(con_cell_bg(c, r), 5) << c << "," << r;
    }
    EXPECT_EQ(con_cell_fg(13, 4), 11);
    EXPECT_EQ(con_cell_fg(5, 7), 11); // the marker
    EXPECT_EQ(con_cell_fg(25, 24), 15);
    EXPECT_EQ(con_cell_fg(6, 25), 15);
}

TEST_F(GroupList, a_long_group_name_pushes_the_counts_right_and_stops_at_the_screen_edge) {
    std::string name(59, 'x');
    open_reader({{name, "long", 0, 12}, {"junk", "junk", 0, 0}});
    run("\x1b");
    // The name fills columns 13 to 71, so the counts start in column 72 instead of 63. Nine cells
    // are left up to column 80; the closing bracket is dropped and does not spill into row 5.
    EXPECT_EQ(text_at(13, 4, 59), name);
    EXPECT_EQ(text_at(72, 4, 9), "   12 (12");
    EXPECT_EQ(trimmed(5),
              "         1. junk                                                    (0)");
}

TEST_F(GroupList, tab_goes_to_the_next_group_with_unread_articles_and_never_wraps) {
    open_reader({{"a.group", "a", 0, 3},
                 {"b.group", "b", 0, 0},
                 {"c.group", "c", 0, 2},
                 {"d.group", "d", 0, 4},
                 {"e.group", "e", 0, 1},
                 {"junk", "junk", 0, 0}},
                {}, "c.group 1 2 \ne.group 1 \n");
    // The first TAB passes b.group (empty) and c.group (all read) and stops at d.group. The second
    // finds e.group read too and stays, although a.group still has unread articles.
    ACTIVE* chosen = run("\t\t\r");
    EXPECT_EQ(chosen, group("d.group"));
    EXPECT_EQ(marker_row(), 7);
    EXPECT_EQ(text_at(25, 24, 30), "-- No more articles to read --");
    EXPECT_EQ(text_at(1, 24, 24), std::string(24, ' '));
}

TEST_F(GroupList, paging_rebuilds_the_page_with_the_cursor_on_its_tenth_row) {
    open_reader(thirty_groups());
    std::string pgdn = ext(SCAN_PGDN), pgup = ext(SCAN_PGUP), home = ext(SCAN_HOME),
                end = ext(SCAN_END), up = ext(SCAN_UP), down = ext(SCAN_DOWN);
    auto times = [](const std::string& k, int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += k;
        return s;
    };
    // A page is the 19 rows 4 to 22. Inside it only the marker moves: 18 Downs end on row 22. One
    // more leaves the page, which is rebuilt from nine groups before the cursor: group 19 - 9 = 10
    // comes first and the marker is on row 4 + 9 = 13. Near the start the page begins at group 0
    // instead. PgDn moves by 19 and stops at the last group, 29.
    struct CASE {
        std::string keys;
        int cursor, first_row_group, marker;
    } cases[] = {
        {pgdn, 19, 10, 13},
        {pgdn + pgdn, 29, 20, 13},
        {pgdn + pgup, 0, 0, 4},
        {end, 29, 20, 13},
        {end + home, 0, 0, 4},
        {times(down, 18), 18, 0, 22},
        {times(down, 19), 19, 10, 13},
        {end + times(up, 9), 20, 20, 4},
        {end + times(up, 10), 19, 10, 13},
        {times(down, 5) + up, 4, 0, 8},
    };
    for (const CASE& c : cases) {
        con_open_memory();
        ACTIVE* chosen = run(c.keys + "\r");
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->index, c.cursor) << c.cursor;
        char first[8];
        std::snprintf(first, sizeof first, "%4d.", c.first_row_group);
        EXPECT_EQ(text_at(7, 4, 5), first) << c.cursor;
        EXPECT_EQ(marker_row(), c.marker) << c.cursor;
        if (c.first_row_group == 20) {
            EXPECT_EQ(trimmed(14), ""); // nothing after group 29
        }
    }
}

TEST_F(GroupList, home_always_shows_the_first_group_on_the_first_row) {
    open_reader(thirty_groups());
    run(ext(SCAN_DOWN) + ext(SCAN_HOME) + "\r");
    EXPECT_EQ(text_at(7, 4, 14), "   0. group.00");
    EXPECT_EQ(marker_row(), 4);
}

TEST_F(GroupList, moving_inside_the_page_moves_only_the_marker_and_keeps_the_message) {
    open_reader({{"a.group", "a", 0, 3}, {"b.group", "b", 0, 3}, {"junk", "junk", 0, 0}});
    run("\t\t" + ext(SCAN_UP) + "\r");
    EXPECT_EQ(marker_row(), 4);
    EXPECT_EQ(con_cell_char(5, 5), ' ');
    EXPECT_EQ(text_at(25, 24, 30), "-- No more articles to read --");
}

TEST_F(GroupList, the_cursor_starts_on_the_current_group_and_enter_chooses_it) {
    open_reader(four_groups());
    EXPECT_EQ(run("\r", group("sci.space")), group("sci.space"));
    EXPECT_EQ(marker_row(), 6);
    EXPECT_EQ(text_at(7, 4, 5), "   0.");
    EXPECT_EQ(run(ext(SCAN_DOWN) + "\r", group("sci.space")), group("rec.autos"));
    EXPECT_EQ(run("x" + ext(0x53) + "\r"), head); // unknown keys do nothing
}

TEST_F(GroupList, c_and_y_mark_the_whole_group_read_in_memory_until_the_end) {
    open_reader(four_groups(), {}, "sci.space 11 \n");
    // The Down key arrives while the question asked by c is still open and does not answer it; the
    // y after it does, so the first group is marked.
    run("c" + ext(SCAN_DOWN) + "y\x1b");
    EXPECT_EQ(text_at(63, 4, 11), "      (55) ");
    EXPECT_EQ(group_unread(head), 0);
    EXPECT_EQ(read_list_file(), "sci.space 11 \n");
    end_reader();
    std::string expected = "comp.lang.c ";
    for (int n = 121; n <= 175; n++) {
        expected += std::to_string(n) + " ";
        // After each tenth number, here 130 to 170, a backslash, a blank and a newline continue
        // the entry; the last five numbers end with a plain newline.
        if ((n - 120) % 10 == 0) expected += "\\ \n";
    }
    // rec.autos has articles but none read, and gets a line with its name alone; comp.std.c and
    // junk, which have no articles, get none.
    EXPECT_EQ(read_list_file(), expected + "\nsci.space 11 \nrec.autos \n");
}

TEST_F(GroupList, c_asks_first_and_n_or_escape_change_nothing) {
    open_reader(four_groups());
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(
        run("c"), "\\|                       Mark all articles as read \\(y/n\\)\\? ");
    // The first Escape answers the second question; the one after it leaves the list.
    run("cn" + std::string("c\x1b") + "\x1b");
    EXPECT_EQ(group_unread(head), 55);
    EXPECT_EQ(text_at(63, 4, 5), "   55");
}

TEST_F(GroupList, h_question_mark_and_f1_show_the_group_list_help) {
    open_reader(four_groups());
    for (const std::string& key : {std::string("h"), std::string("?"), ext(SCAN_F1)})
        EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(run(key), "\\|         New Group Help  \\(Wrenfeld");
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(run(ext(SCAN_F2)), "\\|    Pre-set User values  \\(Wrenfeld");
    run("h " + ext(SCAN_DOWN) + "\r");
    EXPECT_EQ(text_at(7, 4, 16), "   0. comp.lang.");
    EXPECT_EQ(marker_row(), 5);
}

TEST_F(GroupList, an_active_file_without_groups_says_so_and_escape_ends_normally) {
    make_news({});
    write_file(news->file("active"), "");
    load_reader();
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(run("x\r\t\x1b"), nullptr);
    EXPECT_EQ(trimmed(24),
              std::string(15, ' ') + "-- There are no newsgroups in the active file --");
    EXPECT_EQ(trimmed(25), group_status);
    end_reader();
    // The read list is written at the end even when it has nothing to hold.
    EXPECT_TRUE(file_exists(read_list_path()));
    EXPECT_EQ(read_list_file(), "");
}

} // namespace
