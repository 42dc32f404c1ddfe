/*
 * Drives the article viewer with scripted keys and compares the 80 by 25 screen it leaves behind.
 * Each test first files its articles with open(), which sets the group and thread that load() and
 * view() need. view() loads the first article afresh, queues the keys and runs view_article until
 * a key leaves it. The screen still stands then, so tests read it by row or compare it with
 * drawn_from(), a page painted by show_article from a known row.
 */
#include "group_fixture.h"
#include "reader/screens/screens.h"
#include "reader/viewer/viewer.h"

using namespace wrenrd;

namespace {

// Rows count from 1: the band is on 1 to 3, article text on 5 to 23, messages on 24 and the key
// help on 25.
std::vector<std::string> screen() {
    std::vector<std::string> s;
    for (int r = 1; r <= 25; r++) s.push_back(con_row_text(r));
    return s;
}

// An article of 40 body lines "line 1" ... "line 40" under a header of 3 rows.
std::string long_article() {
    std::string body;
    for (int i = 1; i <= 40; i++) body += "line " + std::to_string(i) + "\n";
    return article_text("Scrolling", body);
}

// Owns article and first, which TearDown frees before the fixture's own cleanup; g is left alone.
class Viewer : public ReaderGroupTest {
  protected:
    void open(const std::vector<std::string>& texts, const char* name = "comp.lang.c") {
        open_groups({{name, "complang", 0, texts}});
        g = group(name);
        first = load_threads(g);
    }
    void TearDown() override {
        if (article) free_article(article);
        free_threads(first);
        ReaderGroupTest::TearDown();
    }
    // Holds one article at a time, so pointers into the old lines die with each load. The text is
    // read from the file again on every call, which lets a test rewrite the file after open() and
    // keep the threads of the old one.
    ARTICLE* load(ART_ENTRY* e) {
        if (article) free_article(article);
        article = load_article(text_path(g->group).c_str(), e->offset);
        return article;
    }
    // Views the thread's first article with the keys, then ESC unless the
    // keys leave by themselves.
    int16_t view(const std::string& keys, int16_t position = 1) {
        // A fresh load starts every view anew, so a body decoded by an earlier run does not carry
        // over.
        load(first->articles);
        con_script_keys(keys);
        return view_article(g, article, first, position, first->count);
    }
    // The screen that a fresh drawing from the row numbered top (0 = first row) gives.
    std::vector<std::string> drawn_from(int top) {
        // top must be below the number of rows, as the walk follows next that many times. The
        // drawing replaces whatever the viewer left on the screen.
        TEXT_LINE* row = article->lines;
        for (int i = 0; i < top; i++) row = row->next;
        show_article(g, article, first->subject, row, 1, first->count);
        return screen();
    }
    ACTIVE* g = nullptr;
    THREAD* first = nullptr;
    ARTICLE* article = nullptr;
};

// Row 1 is 18 columns of group, 44 blanks and 18 of place with its closing blank, 80 in all. The 5
// lines are From, Subject, the empty line, Woof. and an empty line stored at the end. The page
// opens on the third, so screen row 5 is empty and Woof. follows on 6.
TEST_F(Viewer, shows_the_header_band_and_starts_on_the_empty_line_after_the_header) {
    open({article_text("Dogs", "Woof.\n"), article_text("Re: Dogs"), article_text("Re: Dogs")});
    EXPECT_EQ(view("\x1b", 2), VIEW_ESC);
    EXPECT_EQ(row(1), "Group: comp.lang.c" + std::string(19 + 25, ' ') + "Article:  2 of  3 ");
    EXPECT_EQ(row(2), "Subject: Dogs" + std::string(46 + 10, ' ') + "   5 lines ");
    EXPECT_EQ(at(1, 3), "From: fred@example.org (Fred)");
    EXPECT_EQ(at(1, 4), "");
    EXPECT_EQ(at(1, 5), "");
    EXPECT_EQ(at(1, 6), "Woof.");
    for (int r = 1; r <= 3; r++) {
        EXPECT_EQ(con_cell_bg(80, r), headb) << r;
        EXPECT_EQ(con_cell_fg(1, r), headf) << r;
    }
    EXPECT_EQ(con_cell_bg(1, 6), textb);
    EXPECT_EQ(con_cell_fg(1, 6), textf);
}

// The place in the thread stays whole at the right edge: a long group name
// (or wide numbers) first narrows the gap before it, then loses its end.
TEST_F(Viewer, a_long_subject_shows_49_characters_and_a_long_group_name_pushes_the_row) {
    // The label and the 35 characters of the name take 42 columns; 21 blanks and a place of 17
    // make 80, with no closing blank left. For 112 of 150 the place takes 19 and the gap shrinks
    // to 19.
    std::string name = "comp.sources.a.very.long.group.name";
    std::string subject(59, 's');
    open({article_text(subject)}, name.c_str());
    view("\x1b");
    EXPECT_EQ(row(2).substr(0, 60), "Subject: " + std::string(49, 's') + "  ");
    EXPECT_EQ(row(1), "Group: " + name + std::string(21, ' ') + "Article:  1 of  1");
    EXPECT_EQ(at(1, 3), "From: fred@example.org (Fred)");
    show_article(g, article, first->subject, article->lines, 112, 150);
    EXPECT_EQ(row(1), "Group: " + name + std::string(19, ' ') + "Article: 112 of 150");
    std::string longer = name + ".and.more.and.more.and.more";
    // The name now has 62 characters, of which 53 fit: 7 + 53 + 1 blank + 19 = 80. It changes only
    // after the article is loaded, because load() builds the text path from g->group.
    copy_text(g->group, longer.c_str(), sizeof g->group);
    show_article(g, article, first->subject, article->lines, 112, 150);
    EXPECT_EQ(row(1), "Group: " + longer.substr(0, 53) + " Article: 112 of 150");
}

TEST_F(Viewer, wide_numbers_narrow_the_gap_before_them) {
    open({article_text("Wide")});
    view("\x1b");
    show_article(g, article, first->subject, article->lines, 112, 150);
    EXPECT_EQ(row(1), "Group: comp.lang.c" + std::string(19 + 24, ' ') + "Article: 112 of 150");
}

TEST_F(Viewer, each_leaving_key_gives_its_code) {
    open({article_text("Codes")});
    const std::vector<std::pair<std::string, int16_t>> keys = {{"\x1b", VIEW_ESC},
                                                               {"\r", VIEW_ENTER},
                                                               {"\t", VIEW_TAB},
                                                               {ext(SCAN_LEFT), VIEW_LEFT},
                                                               {ext(SCAN_RIGHT), VIEW_RIGHT}};
    for (const auto& [key, code] : keys) EXPECT_EQ(view(key), code);
}

TEST_F(Viewer, keys_without_a_meaning_change_nothing) {
    open({article_text("Quiet", "Plain text.\n")});
    view("\x1b");
    std::vector<std::string> before = screen();
    EXPECT_EQ(view("cHXSq" + ext(0x3D) + "\x1b"), VIEW_ESC);
    EXPECT_EQ(screen(), before);
    EXPECT_STREQ(article->body->next->text, "Plain text.");
}

TEST_F(Viewer, up_and_down_scroll_one_row_like_a_fresh_page) {
    open({long_article()});
    // rows: 0 From, 1 Subject, 2 empty line (the start), 3.. "line 1".."line 40", 43 the stored
    // empty line; End shows the last page that holds text, from row 24
    struct STEP {
        std::string keys;
        int top;
    };
    const std::vector<STEP> steps = {
        {ext(SCAN_DOWN), 3},
        {ext(SCAN_DOWN) + ext(SCAN_DOWN) + ext(SCAN_DOWN), 5},
        {ext(SCAN_UP), 1},
        {ext(SCAN_UP) + ext(SCAN_UP) + ext(SCAN_UP), 0},
        {ext(SCAN_END) + ext(SCAN_UP), 23},
        {ext(SCAN_END) + ext(SCAN_DOWN), 25},
        {ext(SCAN_PGDN) + ext(SCAN_PGDN) + ext(SCAN_DOWN) + ext(SCAN_DOWN) + ext(SCAN_DOWN) +
             ext(SCAN_DOWN),
         42},
    };
    for (const STEP& s : steps) {
        view(s.keys + "\x1b");
        // Copied before drawn_from() paints its page over the same screen.
        std::vector<std::string> scrolled = screen();
        EXPECT_EQ(scrolled, drawn_from(s.top)) << s.top;
    }
}

TEST_F(Viewer, down_leaves_the_message_and_status_lines_where_they_are) {
    open({long_article()});
    view(ext(SCAN_DOWN) + ext(SCAN_DOWN) + "\x1b");
    EXPECT_EQ(at(1, 5), "line 2");
    EXPECT_EQ(at(1, 23), "line 20");
    EXPECT_EQ(con_cell_bg(1, 23), textb);
    std::string status = "ESC=select thread   TAB=next unread   ENTER=next   F1 or '?'=help";
    EXPECT_EQ(at(1, 25).find(status), 7u);
    EXPECT_EQ(con_cell_bg(1, 25), msgb);
    EXPECT_EQ(at(1, 24), "");
    view(ext(SCAN_UP) + "\x1b");
    EXPECT_EQ(at(1, 5), "Subject: Scrolling");
    EXPECT_EQ(at(1, 23), "line 17");
    EXPECT_EQ(at(1, 24), "");
    EXPECT_EQ(at(1, 25).find(status), 7u);
    EXPECT_EQ(con_cell_bg(1, 25), msgb);
}

TEST_F(Viewer, pages_move_by_18_rows_and_stop_at_the_ends) {
    open({long_article()});
    // A page is 18 of the 19 visible rows, so one row stays in sight. The third page down would
    // reach 56 and stops at 43, the stored empty line, which is further than End goes. Page up
    // goes past the start to the first row.
    const std::vector<std::pair<std::string, int>> keys = {
        {ext(SCAN_PGDN), 20},
        {ext(SCAN_PGDN) + ext(SCAN_PGDN), 38},
        {ext(SCAN_PGDN) + ext(SCAN_PGDN) + ext(SCAN_PGDN), 43},
        {ext(SCAN_PGUP), 0},
        {ext(SCAN_PGDN) + ext(SCAN_PGUP), 2},
        {ext(SCAN_END), 24},
        {ext(SCAN_PGUP) + ext(SCAN_HOME), 2},
        {ext(SCAN_PGUP) + ext(SCAN_PGUP), 0},
    };
    for (const auto& [k, top] : keys) {
        view(k + "\x1b");
        EXPECT_EQ(screen(), drawn_from(top)) << top;
    }
    view(ext(SCAN_END) + "\x1b"); // the last page that holds text
    EXPECT_EQ(at(1, 5), "line 22");
    EXPECT_EQ(at(1, 23), "line 40");
}

TEST_F(Viewer, an_article_without_an_empty_line_starts_and_homes_on_its_first_row) {
    open({"Subject: Headless\nFrom: x@y\n"});
    // Replaced after open() has read the threads, so the viewer meets a header that no empty line
    // ends. body is then null, and the start and Home fall back to the first row.
    write_file(news->text("complang"), "Subject: Headless\nFrom: x@y\nno body\n@@@@END\n");
    view(ext(SCAN_DOWN) + ext(SCAN_HOME) + "\x1b");
    EXPECT_EQ(article->body, nullptr);
    EXPECT_EQ(at(1, 5), "Subject: Headless");
    EXPECT_EQ(at(1, 7), "no body");
    view(ext(SCAN_END) + ext(SCAN_UP) + ext(SCAN_UP) + ext(SCAN_UP) + ext(SCAN_PGDN) +
         ext(SCAN_PGUP) + "\x1b");
    EXPECT_EQ(at(1, 5), "Subject: Headless");
}

TEST_F(Viewer, an_empty_article_is_shown_as_one_empty_row) {
    open({article_text("Gone")});
    // Only the end mark is left. The subject in the band must come from the thread, since the text
    // has none any more.
    write_file(news->text("complang"), "@@@@END\n");
    EXPECT_EQ(view(ext(SCAN_DOWN) + ext(SCAN_UP) + ext(SCAN_END) + ext(SCAN_HOME) + "x\x1b"),
              VIEW_ESC);
    EXPECT_EQ(row(2), "Subject: Gone" + std::string(46 + 10, ' ') + "   1 lines ");
    EXPECT_EQ(at(1, 5), "");
}

TEST_F(Viewer, x_decodes_the_body_on_screen_and_x_again_restores_it) {
    open({article_text("Spoiler", "Gur nafjre vf 42.\n")});
    view("x\x1b");
    EXPECT_EQ(at(1, 6), "The answer is 42.");
    EXPECT_EQ(at(1, 5 - 1), "");
    EXPECT_EQ(at(1, 3), "From: fred@example.org (Fred)");
    load(first->articles);
    // Both presses must act on the same loaded article, as a new load would restore the text by
    // itself.
    con_script_keys("xx\x1b");
    view_article(g, article, first, 1, 1);
    EXPECT_EQ(at(1, 6), "Gur nafjre vf 42.");
}

// The articles of today's news read right: by their declared character
// set, their transfer encoding, their encoded words, undeclared UTF-8.
TEST_F(Viewer, articles_read_in_their_character_sets) {
    // Literals are split before an e because a hex escape takes in every hex digit that follows.
    // Byte 96 under ISO-8859-1 must show as an en dash, its windows-1252 meaning. In the KOI8-R
    // body the = at the line end is a soft break, so both lines make one row.
    struct CASE {
        const char* what;
        std::string text;
        std::string subject_row, from_row, body_row;
    } cases[] = {
        {"Latin-1",
         "From: J\xfcrgen <j@x>\nSubject: Gr\xfc\xdf"
         "e\n"
         "Content-Type: text/plain; charset=ISO-8859-1\n\n"
         "Gr\xfc\xdf"
         "e aus K\xf6ln \x96 caf\xe9\n",
         "Subject: Grüße", "From: Jürgen <j@x>", "Grüße aus Köln – café"},
        {"UTF-8 undeclared", "From: f@x\nSubject: s\n\nGrüße – naïve café ☕\n", "Subject: s",
         "From: f@x", "Grüße – naïve café ☕"},
        {"encoded words",
         "From: =?UTF-8?Q?J=C3=BCrgen?= <j@x>\n"
         "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=\n\nText.\n",
         "Subject: Grüße aus Köln", "From: Jürgen <j@x>", "Text."},
        {"KOI8-R quoted-printable",
         "From: f@x\nSubject: k\nContent-Type: text/plain; charset=koi8-r\n"
         "Content-Transfer-Encoding: quoted-printable\n\n=F0=D2=C9=D7=C5=D4, =\n=CD=C9=D2\n",
         "Content-Type: text/plain; charset=koi8-r", "From: f@x", "Привет, мир"},
        {"base64 Japanese",
         "From: f@x\nSubject: j\nContent-Type: text/plain; charset=utf-8\n"
         "Content-Transfer-Encoding: base64\n\n5pel5pys6Kqe44Gu44OG44K544OI\n",
         "Content-Type: text/plain; charset=utf-8", "From: f@x", "日本語のテスト"},
    };
    std::vector<std::string> texts;
    for (const CASE& c : cases) texts.push_back(c.text);
    open(texts); // a thread each
    THREAD* t = first;
    for (const CASE& c : cases) {
        load(t->articles);
        con_script_keys("\x1b");
        view_article(g, article, t, 1, 1);
        EXPECT_EQ(at(1, 3), c.from_row) << c.what;
        EXPECT_EQ(at(1, 6), c.body_row) << c.what;
        // Two Ups bring the last two header lines to rows 5 and 6. In the two longest headers
        // these are the Content lines, so subject_row names Content-Type there.
        con_script_keys(ext(SCAN_UP) + ext(SCAN_UP) + "\x1b");
        view_article(g, article, t, 1, 1);
        std::string header = con_row_text(5) + con_row_text(6) + con_row_text(7);
        EXPECT_NE(header.find(c.subject_row), std::string::npos) << c.what;
        t = t->next;
    }
}

TEST_F(Viewer, the_header_band_shows_the_decoded_subject_and_from) {
    open({"From: =?ISO-8859-1?Q?J=FCrgen_M=FCller?= <jm@x>\n"
          "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=\n\nText.\n"});
    view("\x1b");
    EXPECT_EQ(row(2), "Subject: Grüße aus Köln" + std::string(36 + 10, ' ') + "   5 lines ");
    EXPECT_EQ(at(1, 3), "From: Jürgen Müller <jm@x>");
}

// "/" finds the next row below the top that holds the text and makes it
// the top; "n" finds the next one; a text found nowhere is told.
TEST_F(Viewer, slash_finds_the_next_row_holding_the_text_and_n_the_one_after) {
    std::string body;
    for (int i = 1; i <= 40; i++)
        body += (i % 10 == 7 ? "Seven " : "line ") + std::to_string(i) + "\n";
    open({article_text("Find", body)});
    // The typed answer is queued ahead, since "/" asks for it while view() runs. Capitals against
    // Seven in the text show that case is ignored.
    con_script_line("SEVEN");
    view("/\x1b");
    EXPECT_EQ(at(1, 5), "Seven 7");
    con_script_line("seven");
    view("/nn\x1b");
    EXPECT_EQ(at(1, 5), "Seven 27");
    con_script_line("seven");
    // The slash finds 7, three n reach 37 and the fourth finds nothing, so the top stays and the
    // search does not start over.
    view("/nnnn\x1b");
    EXPECT_EQ(at(1, 5), "Seven 37");
    EXPECT_EQ(at(1, 24), std::string(32, ' ') + "-- Not found --");
    con_script_line("from:");
    view("/\x1b"); // the header rows above the start are not below the top
    EXPECT_EQ(at(1, 24), std::string(32, ' ') + "-- Not found --");
}

TEST_F(Viewer, an_up_from_the_start_reaches_the_header_rows) {
    open({article_text("Head")});
    view(ext(SCAN_UP) + "\x1b");
    EXPECT_EQ(at(1, 5), "Subject: Head");
    EXPECT_EQ(at(1, 6), "");
    view(ext(SCAN_UP) + ext(SCAN_UP) + "\x1b");
    EXPECT_EQ(at(1, 5), "From: fred@example.org (Fred)");
}

} // namespace
