/*
 * Checks the help pages and the user values page by drawing them with scripted keys and comparing
 * the resulting console cells with the expected text and colours. Each test queues its keys before
 * it opens a page, because the page call takes a key to end and hands it back as its result. The
 * fixture writes the colour settings and loads the reader first, so every test starts from the
 * same loaded state. The three tables hold the expected key lists, and one helper turns an entry
 * into a full screen row for the comparison.
 */
#include "reader_fixture.h"

#include "platform/unicode.h"
#include "reader/reader.h"
#include "reader/screens/screens.h"

#include <cstring>

using namespace wrenrd;

namespace {

struct HELP_TEXT {
    int row;
    std::string left, right; // at columns 4 and 40
};

// The row with the left text at column 4 and the right one at column 40
// (the arrows take one column of three bytes).
std::string help_row(const HELP_TEXT& h) {
    // The padding is counted in columns, not bytes: "↑     move up one line" has 24 bytes but 22
    // columns, so 14 spaces follow it. With the three leading spaces the right text then starts at
    // column 40. A left text wider than 36 columns would make the count negative and the string
    // constructor throw.
    int left_columns = text_columns(h.left.data(), h.left.size());
    std::string row = "   " + h.left + std::string(36 - left_columns, ' ') + h.right;
    // An entry without a right text would otherwise end in padding and differ from the trimmed
    // screen row.
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

// A row number left out of a table, such as 5 or 12 here, is a claim too: that row must be blank.
// Each row may stand only once in a table.
const std::vector<HELP_TEXT> group_help = {
    {4, "LIST NEWSGROUPS", "CHOOSING NEWSGROUPS"},
    {6, "PgUp  move display up one page", "TAB    go to next unread newsgroup"},
    {7, "PgDn  move display down one page", "ENTER  read selected newsgroup"},
    {8, "Home  move to top of list", ""},
    {9, "End   move to bottom of list", ""},
    {10, "\u2191     move up one line", ""},
    {11, "\u2193     move down one line", ""},
    {13, "POST ARTICLE", "SPECIAL ACTIONS"},
    {15, "p     post article in newsgroup", "c      mark this newsgroup as read"},
    {16, "", "F2     show user values"},
};

const std::vector<HELP_TEXT> thread_help = {
    {4, "LISTING THREADS", "READING THREADS"},
    {6, "PgUp  move display up one page", "TAB    read next unread article"},
    {7, "PgDn  move display down one page", "ENTER  read the selected thread"},
    {8, "Home  move to top of list", "\u2192      read the selected thread"},
    {9, "End   move to bottom of list", ""},
    {10, "\u2191     move up one line", "/      find text in subject or author"},
    {11, "\u2193     move down one line", "n      find the same text again"},
    {13, "MISCELLANEOUS ACTIONS", "EXTRACT THREADS"},
    {15, "p     post article in newsgroup", "s      save thread to disk"},
    {16, "c     mark this newsgroup as read", "w      extract article to \\EXTRACT.NWS"},
    {17, "F2    show user values", ""},
};

const std::vector<HELP_TEXT> article_help = {
    {4, "READING ARTICLES", "CHOOSING ARTICLES"},
    {6, "PgUp  move display up one page", "TAB    read next unread article"},
    {7, "PgDn  move display down one page", "ENTER  read next article"},
    {8, "Home  move to top of article", "\u2192      read next article in thread"},
    {9, "End   move to bottom of article", "\u2190      read prior article in thread"},
    {10, "\u2191     move up one line", "/      find text in the article"},
    {11, "\u2193     move down one line", "n      find the same text again"},
    {12, "", "SEND MAIL"},
    {13, "POST ARTICLE", ""},
    {14, "", "r    mail reply to author"},
    {15, "p     post new article", "R    mail reply to someone"},
    {16, "f     post follow-up article", "m    mail article to someone"},
    {18, "SPECIAL ACTION", "EXTRACT ARTICLES"},
    {20, "x     decode ROT-13 article", "s    save article to file"},
    {21, "c     mark all articles as read", "w    extract article to \\EXTRACT.NWS"},
    {22, "F2    show user values", ""},
};

class HelpPages : public ReaderTest {
  protected:
    // The colour lines have to be in the file before load_reader() runs, and the base set-up has
    // to come first.
    void SetUp() override {
        ReaderTest::SetUp();
        make_news(standard_groups());
        append_file(news->personal_rc(), "color headf yel+\ncolor headb blu\ncolor helpf gre+\n"
                                         "color helpb cya\ncolor msgf whi+\ncolor msgb mag\n");
        load_reader();
    }
    // Every row of the page, rows 4 to 23 as the table has them.
    void expect_page(const std::string& title, const std::vector<HELP_TEXT>& table) {
        EXPECT_EQ(trimmed(1), title);
        for (int r = 2; r <= 23; r++) {
            std::string expected;
            // Rows that no entry names keep the empty string, so a stray text on them fails the
            // test. Of two entries for one row the later would win.
            for (const HELP_TEXT& h : table)
                if (h.row == r) expected = help_row(h);
            EXPECT_EQ(trimmed(r), expected) << "row " << r;
        }
        EXPECT_EQ(trimmed(24), std::string(24, ' ') + "-- Press any key to continue --");
    }
};

TEST_F(HelpPages, each_screen_has_its_page_of_keys_in_two_columns) {
    struct CASE {
        int16_t screen;
        std::string title;
        const std::vector<HELP_TEXT>& table;
    } cases[] = {
        {HELP_GROUPS, "         New Group Help  (" + std::string(product_banner) + ")", group_help},
        {HELP_THREADS, "         Thread Help  (" + std::string(product_banner) + ")", thread_help},
        {HELP_ARTICLE, "         Article Help  (" + std::string(product_banner) + ")",
         article_help},
    };
    for (const CASE& c : cases) {
        keys(" ");
        EXPECT_EQ(show_help(c.screen), ' ');
        expect_page(c.title, c.table);
    }
}

TEST_F(HelpPages, the_title_rows_the_body_and_the_closing_line_have_their_colours) {
    keys("x");
    show_help(HELP_ARTICLE);
    for (int c = 1; c <= 80; c++) {
        // Row 2 is blank but belongs to the title band, so its cells are checked for the same
        // colours.
        for (int r = 1; r <= 2; r++) {
            // The numbers follow the PC colour order, in which "+" adds 8: blu is 1, yel+ is 6 + 8
            // = 14, cya is 3, gre+ is 2 + 8 = 10, mag is 5 and whi+ is 7 + 8 = 15.
            EXPECT_EQ(con_cell_bg(c, r), 1) << c << "," << r;
            EXPECT_EQ(con_cell_fg(c, r), 14) << c << "," << r;
        }
        for (int r = 3; r <= 23; r++) EXPECT_EQ(con_cell_bg(c, r), 3) << c << "," << r;
        EXPECT_EQ(con_cell_bg(c, 24), 5) << c;
    }
    // These three cells hold the first letter of a left heading, a key in the right column and the
    // first dash of the closing line.
    EXPECT_EQ(con_cell_fg(4, 4), 10);
    EXPECT_EQ(con_cell_fg(40, 21), 10);
    EXPECT_EQ(con_cell_fg(25, 24), 15);
}

TEST_F(HelpPages, an_extended_key_ends_a_page_whole) {
    // The "q" waits behind F1 as a marker: reading it next shows that the page took exactly one
    // key.
    keys(ext(SCAN_F1) + "q");
    EXPECT_EQ(show_help(HELP_GROUPS), KEY_EXTENDED + SCAN_F1);
    EXPECT_EQ(con_getkey(), 'q'); // the scan code did not stay behind
}

TEST_F(HelpPages, the_user_values_page_shows_the_settings_as_loaded) {
    keys("\r");
    EXPECT_EQ(show_user_values(), '\r');
    std::string root = news->root();
    std::vector<std::string> expected = {
        "    Pre-set User values  (" + std::string(product_banner) + ")",
        "",
        "",
        "   User Name:   fred@wren.example.org  (Fred Q Public)",
        "",
        "   Local node name:    wrenhost",
        "   Mail Server:        uunet",
        "   Organization:       Wrenfeld Test Site",
        "",
        "   Signature File:     sig.txt",
        "   Reply-To:           fred@wren.example.org",
        "   Aliases file:       " + root + "/aliases",
        "   File Editor:        true %s",
        "   Character Set:      ISO-8859-1",
        "",
        "   News Home Directory:  " + root + "/home/",
        "   Temporary Directory:  " + root + "/tmp",
    };
    // Entry 0 is screen row 1, so the 17 entries cover rows 1 to 17.
    for (size_t r = 0; r < expected.size(); r++)
        EXPECT_EQ(trimmed(static_cast<int>(r) + 1), expected[r]);
    EXPECT_EQ(con_cell_bg(4, 4), 3);
    EXPECT_EQ(trimmed(24), std::string(24, ' ') + "-- Press any key to continue --");
}

TEST_F(HelpPages, an_empty_setting_shows_its_label_alone) {
    std::memset(my_stuff.signature, 0, sizeof my_stuff.signature);
    keys(" ");
    show_user_values();
    // The untrimmed row is compared: 23 columns of label and 57 spaces make the full 80, so
    // nothing may follow the label.
    EXPECT_EQ(row(10), "   Signature File:     " + std::string(57, ' '));
}

} // namespace
