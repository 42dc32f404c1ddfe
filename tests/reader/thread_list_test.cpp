/*
 * Drives the thread list, the viewer and the group reader by scripted keys and judges them by
 * screen cells, return codes and read marks. The main fixture turns a list of subjects into a
 * group and loads its threads; the search tests build on it with authors of their own. The
 * cross-post tests read an article in one group and look for the mark on its copies in others,
 * which depends on the history records. A script has to lead out of the screen it enters, mostly
 * by ESC, except where a test looks at the screen at the moment the keys run out.
 */
#include "group_fixture.h"

#include "reader/screens/screens.h"
#include "reader/viewer/viewer.h"
#include "tests/support/run.h"

#include <cstdlib>

using namespace wrenrd;

namespace {

class ThreadList : public ReaderGroupTest {
  protected:
    // Articles are numbered from 1 in the order of the subjects, and a "Re:" joins the thread of
    // its subject. The body repeats the subject, so that a test can tell from the screen which
    // article is open.
    void open(const std::vector<std::string>& subjects) {
        std::vector<std::string> texts;
        for (const std::string& s : subjects)
            texts.push_back(article_text(s, "About " + s + ".\n"));
        open_groups({{"comp.lang.c", "complang", 0, texts}});
        g = group("comp.lang.c");
        first = load_threads(g);
    }
    void TearDown() override {
        free_threads(first);
        ReaderGroupTest::TearDown();
    }
    void run(const std::string& keys) {
        // The keys must be in place before select_thread starts, as it reads them until one of
        // them ends the list.
        con_script_keys(keys);
        select_thread(g, first);
    }
    // Counts from 0 and does not look for the end of the list, so n must be less than the number
    // of threads.
    THREAD* nth(int n) {
        THREAD* t = first;
        while (n--) t = t->next;
        return t;
    }
    // The list fills rows 4 to 22, which makes 19 threads to a page, with the marker in column 5.
    // 0 means that no row has it.
    int marker_row() {
        for (int r = 4; r <= 22; r++)
            if (con_cell_char(5, r) == '>') return r;
        return 0;
    }
    ACTIVE* g = nullptr;
    THREAD* first = nullptr;
};

std::vector<std::string> numbered(int n) {
    std::vector<std::string> s;
    for (int i = 0; i < n; i++) s.push_back("Topic " + std::to_string(i));
    return s;
}

TEST_F(ThreadList, rows_show_number_unread_count_article_count_and_subject_at_their_columns) {
    // Articles 1, 3 and 4 form the thread "Dogs" and article 2 forms "Cats", which is marked read
    // to show a row without unread articles.
    open({"Dogs", "Cats", "Re: Dogs", "Re: Dogs"});
    mark_article_read(g, 2);
    run("\x1b");
    std::string title = std::string("         Select Thread  (") + product_banner + ") [";
    EXPECT_EQ(at(1, 1).substr(0, title.size()), title);
    EXPECT_EQ(at(1, 1).substr(at(1, 1).size() - 2), "k]");
    EXPECT_EQ(at(1, 2), "Group: comp.lang.c");
    // Starts at the marker in column 5. The subject has columns 23 to 80, so "Dogs" is followed by
    // 54 blanks.
    EXPECT_EQ(row(4).substr(4), ">    0.    3    3 Dogs" + std::string(54, ' '));
    // With nothing unread the count stays blank instead of showing 0.
    EXPECT_EQ(at(1, 5), "         1.         1 Cats");
    EXPECT_EQ(row(5).find("Cats"), 22u);
    EXPECT_EQ(marker_row(), 4);
    // The last column shows that the three head rows are painted over their full width.
    for (int r = 1; r <= 3; r++) EXPECT_EQ(con_cell_bg(80, r), headb) << r;
    EXPECT_EQ(con_cell_bg(1, 4), textb);
}

TEST_F(ThreadList, a_58_character_subject_fills_the_row_to_the_last_column) {
    std::string subject(58, 'w');
    open({subject});
    run("\x1b");
    EXPECT_EQ(row(4).substr(22), subject);
    // A character written into the last column must not push the list on to the next row.
    EXPECT_EQ(at(1, 5), "");
}

// Subjects as they read: decoded, a wide character two columns (cut at the
// row's end without splitting one), a tab a blank.
TEST_F(ThreadList, subjects_show_decoded_in_their_columns) {
    std::string wide;
    for (int i = 0; i < 39; i++) wide += "\u4e2d";
    // One narrow character in front shifts the wide ones, so that they do not come out even at the
    // end of the row.
    wide = "x" + wide;
    // The literal is split because the e would otherwise be read as a further digit of the hex
    // escape before it.
    open({"Gr\xfc\xdf"
          "e aus K\xf6ln \x96 caf\xe9",
          "Grüße – naïve café ☕", "=?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=",
          "=?ISO-8859-7?B?yuHr5+zd8eE=?=", wide, "tab\there"});
    run("\x1b");
    EXPECT_EQ(at(23, 4), "Grüße aus Köln – café");
    EXPECT_EQ(at(23, 5), "Grüße – naïve café ☕");
    EXPECT_EQ(at(23, 6), "Grüße aus Köln");
    EXPECT_EQ(at(23, 7), "Καλημέρα");
    EXPECT_EQ(at(23, 8), wide.substr(0, 1 + 28 * 3)); // the 29th would need column 81
    // The 28th wide character starts in column 78; its second half is a cell holding 0. Column 80
    // stays blank, as half a character is not shown.
    EXPECT_EQ(con_cell_char(79, 8), 0u);
    EXPECT_EQ(con_cell_char(80, 8), U' ');
    EXPECT_EQ(at(23, 9), "tab here");
    EXPECT_EQ(at(1, 10), "");
}

TEST_F(ThreadList, raw_subjects_that_are_no_utf8_are_read_in_the_charset_setting) {
    open({"\xf0\xd2\xc9\xd7\xc5\xd4"});
    // open() has loaded the threads under the former setting, so they are loaded again after the
    // change for the subjects to be decoded anew.
    copy_text(my_stuff.charset, "KOI8-R", sizeof my_stuff.charset);
    free_threads(first);
    first = load_threads(g);
    run("\x1b");
    EXPECT_EQ(at(23, 4), "Привет");
}

TEST_F(ThreadList, arrows_move_the_marker_and_paging_rebuilds_the_page_around_the_cursor) {
    open(numbered(30));
    struct MOVE {
        std::string keys;
        int top, cursor;
    };
    // Each move starts at thread 0. A page key moves the cursor by 19 and stops at the ends; if
    // the cursor leaves the page, the new page starts 9 above it, but not before 0. PgDn thus
    // gives cursor 19 and top 10, a second one cursor 29 and top 20, and PgUp from 29 gives cursor
    // 10 and top 1. Up from 29 stays on the page and keeps top 20.
    const std::vector<MOVE> moves = {
        {ext(SCAN_DOWN) + ext(SCAN_DOWN), 0, 2},   {ext(SCAN_PGDN), 10, 19},
        {ext(SCAN_PGDN) + ext(SCAN_PGDN), 20, 29}, {ext(SCAN_END), 20, 29},
        {ext(SCAN_END) + ext(SCAN_UP), 20, 28},    {ext(SCAN_END) + ext(SCAN_PGUP), 1, 10},
        {ext(SCAN_END) + ext(SCAN_HOME), 0, 0},    {ext(SCAN_UP) + ext(SCAN_PGUP), 0, 0},
        {ext(SCAN_END) + ext(SCAN_DOWN), 20, 29},
    };
    for (const MOVE& m : moves) {
        // A fresh console for each move, so that no row of the former page can pass for a new one.
        con_open_memory();
        run(m.keys + "\x1b");
        EXPECT_EQ(at(7, 4).substr(0, 5), (m.top < 10 ? "   " : "  ") + std::to_string(m.top) + ".")
            << m.keys.size();
        // After one PgDn, for example, the marker stands in row 4 + 19 - 10 = 13.
        EXPECT_EQ(marker_row(), 4 + m.cursor - m.top) << m.cursor;
    }
}

TEST_F(ThreadList, enter_reads_the_cursor_thread_from_its_first_article) {
    open({"Dogs", "Cats", "Re: Cats"});
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(run(ext(SCAN_DOWN) + "\r"),
                                    "\\|Group: comp.lang.c +Article:  1 of  2");
    // Right goes on inside the list and ENTER opens nothing until the keys below it reach the
    // viewer; the body text shows which article is open.
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(run(ext(SCAN_DOWN) + ext(SCAN_RIGHT) + "\r"),
                                    "\\|Group: comp.lang.c +Article:  2 of  2.*\\|About Re: Cats.");
}

TEST_F(ThreadList, esc_in_the_viewer_still_marks_the_article_read) {
    open({"Dogs", "Re: Dogs", "Re: Dogs"});
    // ENTER opens the first article, the first ESC leaves the viewer and the second one the list.
    run("\r\x1b\x1b");
    EXPECT_TRUE(article_is_read(g, 1));
    EXPECT_FALSE(article_is_read(g, 2));
    EXPECT_EQ(at(7, 4), "   0.    2    3 Dogs");
}

TEST_F(ThreadList, tab_opens_the_first_unread_article_from_the_cursor_thread_on) {
    open({"A", "B", "C", "Re: A", "Re: C", "Re: C", "Re: B"});
    // Leaves only article 6 unread, the third of thread "C". Tab starts at thread "A" and has to
    // pass over two threads and over two articles that are read.
    for (int n : {1, 4, 2, 7, 3, 5}) mark_article_read(g, n);
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(run("\t"),
                                    "\\|Group: comp.lang.c +Article:  3 of  3.*\\|About Re: C.");
    run("\t\x1b\x1b");
    EXPECT_TRUE(article_is_read(g, 6));
    // The cursor has followed to thread 2, the one that was read, and does not return to where Tab
    // was pressed.
    EXPECT_EQ(marker_row(), 6);
}

TEST_F(ThreadList, tab_does_not_wrap_to_earlier_threads) {
    open({"A", "B", "C"});
    mark_article_read(g, 3);
    // "A" and "B" are still unread, but they lie above the cursor.
    run(ext(SCAN_END) + "\t\x1b");
    EXPECT_EQ(at(1, 24).find("-- No more articles to read --"), 24u); // centred: column 25
    EXPECT_EQ(marker_row(), 6);
}

TEST_F(ThreadList, tab_in_the_viewer_goes_to_the_next_unread_article_of_the_thread) {
    open({"A", "Re: A", "Re: A", "Re: A"});
    mark_article_read(g, 2);
    mark_article_read(g, 3);
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(run("\r\t"), "Article:  4 of  4");
    // The second Tab finds nothing more and leaves the viewer, so a single ESC is enough to end
    // the list.
    run("\r\t\t\x1b");
    EXPECT_TRUE(article_is_read(g, 4));
}

TEST_F(ThreadList, c_marks_every_article_of_the_group_read) {
    open(numbered(25));
    // The y confirms the c. Tab then finds nothing to open, and the list stays until ESC.
    run("cy" + ext(SCAN_END) + "\t\x1b");
    for (int n = 1; n <= 25; n++) EXPECT_TRUE(article_is_read(g, n)) << n;
    // The last of 25 threads stands in row 13, as the page starts 9 above it; the unread count is
    // gone.
    EXPECT_EQ(at(7, 13), "  24.         1 Topic 24");
}

// Left on the first article shows it again, Right goes on, ENTER on the
// last leaves; "w" leaves a record of each article that was on screen.
TEST_F(ThreadList, arrows_walk_the_thread_and_the_last_article_leaves_it) {
    open({"A", "Re: A"});
    // The three w keys record what is on screen at the start, after Left and after Right, so the
    // first article is expected twice and the second once.
    con_script_keys("w" + ext(SCAN_LEFT) + "w" + ext(SCAN_RIGHT) + "w\r");
    EXPECT_EQ(read_thread(g, first, first->articles, 1), VIEW_ENTER);
    std::string sep = ENTRY_SEPARATOR;
    std::string a = article_text("A", "About A.\n") + "\n",
                b = article_text("Re: A", "About Re: A.\n") + "\n";
    EXPECT_EQ(read_file(news->root() + "/extract.nws"), sep + a + sep + a + sep + b);
    con_script_keys(ext(SCAN_RIGHT));
    // Leaving by Right is reported apart from leaving by ENTER.
    EXPECT_EQ(read_thread(g, first, first->articles->next, 2), VIEW_RIGHT);
}

TEST_F(ThreadList, a_text_file_that_cannot_be_read_is_told_and_the_list_comes_back) {
    open({"A", "B"});
    // Removed after the threads are loaded, so the list still shows and only reading an article
    // fails.
    std::remove(news->text("complang").c_str());
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(
        run("\r"),
        "\\| *\\*\\*\\* Cannot open article text file of comp.lang.c - press any key \\*\\*\\*");
    // The x answers the message. Down and ESC then reach the list, which the marker in row 5
    // proves.
    run("\rx" + ext(SCAN_DOWN) + "\x1b");
    EXPECT_FALSE(article_is_read(g, 1));
    EXPECT_EQ(marker_row(), 5);
}

class CrossPosts : public ReaderGroupTest {};

TEST_F(CrossPosts, reading_an_article_marks_its_copies_in_the_other_groups) {
    std::string text = "From: ann@x\nSubject: Everywhere\nMessage-ID: <cross@x>\n\nHello all.\n";
    std::string other = article_text("Other");
    // The same article is number 2 in comp.lang.c, 13 in comp.std.c, whose numbers start behind
    // 10, and 1 in sci.space. Its record also names a number 9 that sci.space does not have and a
    // group that is not in the active file; neither may disturb the count of another.
    open_groups({{"comp.lang.c", "complang", 0, {other, text}},
                 {"comp.std.c", "compstd", 10, {other, other, text}},
                 {"sci.space", "scispace", 0, {text}},
                 {"junk", "junk", 0, {other}}},
                "<other@x> 700000000 comp.lang.c 00000001  comp.std.c 00000011  \n"
                "<cross@x> 700000000 comp.lang.c 00000002  comp.std.c 00000013  "
                "sci.space 00000001  sci.space 00000009  gone.group 00000001  \n");
    THREAD* first = load_threads(group("comp.lang.c"));
    ARTICLE* cross =
        load_article(group_text_path(group("comp.lang.c")).c_str(), first->next->articles->offset);
    char address[128], message_id[MESSAGE_ID_SIZE];
    get_reply_info(cross, address, message_id);
    free_article(cross);
    ASSERT_STREQ(message_id, "<cross@x>");
    con_script_keys("\x1b");
    read_thread(group("comp.lang.c"), first->next, first->next->articles, 1);
    free_threads(first);
    EXPECT_TRUE(article_is_read(group("comp.lang.c"), 2));
    EXPECT_FALSE(article_is_read(group("comp.lang.c"), 1));
    // Articles 11 and 12 have another Message-ID and stay unread.
    EXPECT_EQ(group_unread(group("comp.std.c")), 2);
    EXPECT_TRUE(article_is_read(group("comp.std.c"), 13));
    // The number 9 must not be counted as well, or the group would seem to have less than nothing
    // unread.
    EXPECT_EQ(group_unread(group("sci.space")), 0);
    // a group no longer in the active file does not lend its number to junk
    EXPECT_EQ(group_unread(group("junk")), 1);
}

// The screen cuts the header line of a long Message-ID into rows; the
// record karto wrote holds the whole one, and so must the look-up.
TEST_F(CrossPosts, an_article_with_a_long_message_id_marks_its_copies_too) {
    const std::string id = "<" + std::string(100, 'w') + "@long.example.org>";
    std::string text = "From: ann@x\nSubject: Long\nMessage-ID: " + id + "\n\nHello.\n";
    open_groups({{"comp.lang.c", "complang", 0, {text}}, {"sci.space", "scispace", 0, {text}}},
                id + " 700000000 comp.lang.c 00000001  sci.space 00000001  \n");
    THREAD* first = load_threads(group("comp.lang.c"));
    con_script_keys("\x1b");
    read_thread(group("comp.lang.c"), first, first->articles, 1);
    free_threads(first);
    EXPECT_TRUE(article_is_read(group("comp.lang.c"), 1));
    EXPECT_TRUE(article_is_read(group("sci.space"), 1));
}

// Between the programs: karto files a feed whose cross-posted articles
// carry a long Message-ID and one with a comment behind it, expire runs
// the same day, and reading each article in one group marks its copy in
// the other through the record karto made.
TEST_F(CrossPosts, copies_that_karto_stored_are_marked_whatever_their_message_id_line) {
    // Replaces the news directory with empty groups, so that articles, numbers and history all
    // come from karto.
    news = news_with({{"comp.lang.c", "complang", 0, {}}, {"sci.space", "scispace", 0, {}}});
    TempDir feed;
    const std::string ids[] = {"<" + std::string(120, 'k') + "@long.example.org>",
                               "<c1@gw.example.org> (gateway)"};
    for (int i = 0; i < 2; i++)
        write_file(feed / ("a" + std::to_string(i)),
                   "Path: far!ann\nFrom: ann@far.example.org\nNewsgroups: comp.lang.c,sci.space\n"
                   "Subject: Both " +
                       std::to_string(i) + "\nMessage-ID: " + ids[i] + "\n\nHello.\n");
    // Packs the two articles into a batch in the incoming directory, where karto will find it.
    RUN_RESULT made = run_program(
        "/usr/bin/env",
        {"python3", WRENFELD_MKBATCH, "-o", news->incoming(), "--format", "gzip", feed.path()}, {},
        "");
    ASSERT_EQ(made.code, 0) << made.err;
    // karto and expire run with fixed clocks one hour apart.
    RUN_RESULT stored = run_program("karto", {}, run_env(*news, 700000000, ""), "", news->root());
    ASSERT_EQ(stored.code, 0) << stored.out << stored.err;
    // an expire run on the same day keeps the records (it changes no group)
    RUN_RESULT expired =
        run_program("expire", {"1"}, run_env(*news, 700003600, ""), "q", news->root());
    ASSERT_EQ(expired.code, 0) << expired.out << expired.err;
    // Loaded after both programs have finished, so that the reader sees the files they left.
    load_reader();
    // Both copies must be there and unread, or the zero at the end would prove nothing.
    ASSERT_EQ(group_unread(group("sci.space")), 2);
    THREAD* first = load_threads(group("comp.lang.c"));
    // One ESC for each of the two read_thread calls.
    con_script_keys("\x1b\x1b");
    read_thread(group("comp.lang.c"), first, first->articles, 1);
    read_thread(group("comp.lang.c"), first->next, first->next->articles, 1);
    free_threads(first);
    EXPECT_EQ(group_unread(group("comp.lang.c")), 0);
    EXPECT_EQ(group_unread(group("sci.space")), 0);
}

// "/" asks for a text and goes to the next thread whose subject or first
// author holds it (letter case ignored, on the decoded text); "n" goes on
// to the next one; no such thread is told and leaves the cursor.
class ThreadSearch : public ThreadList {
  protected:
    void SetUp() override {
        ThreadList::SetUp();
        auto by = [](const std::string& from, const std::string& subject) {
            return "From: " + from + "\nSubject: " + subject + "\n\nText.\n";
        };
        // Gives the threads 0 "Dogs", 1 "KÖLN", 2 "Cats", 3 "Nach Köln" and 4 "Birds"; the reply
        // by c@x joins thread 0. Two subjects share a word in different letter case and encoding,
        // and one author is encoded too.
        open_groups({{"comp.lang.c",
                      "complang",
                      0,
                      {by("a@x", "Dogs"), by("b@x", "=?UTF-8?Q?K=C3=96LN?="),
                       by("=?UTF-8?Q?J=C3=BCrgen?= <j@x>", "Cats"), by("c@x", "Re: Dogs"),
                       by("d@x", "Nach Köln"), by("e@x", "Birds")}}});
        g = group("comp.lang.c");
        first = load_threads(g);
    }
    // The cursor thread after the keys (the search texts they ask for
    // given as lines), from the first thread on.
    THREAD* cursor_after(const std::string& keys, const std::vector<std::string>& lines = {}) {
        con_open_memory();
        for (const std::string& line : lines) con_script_line(line);
        run(keys + "\x1b");
        // The row gives the thread directly because five threads fit on one page and the list
        // starts at thread 0.
        return nth(marker_row() - 4);
    }
};

TEST_F(ThreadSearch, slash_finds_subjects_and_first_authors_and_n_goes_on) {
    EXPECT_EQ(cursor_after("/", {"köln"}), nth(1));
    // The search goes on from thread 1, where the first hit put the cursor, and needs no second
    // line.
    EXPECT_EQ(cursor_after("/n", {"köln"}), nth(3));
    EXPECT_EQ(cursor_after("/", {"JÜRGEN"}), nth(2));
    EXPECT_EQ(at(1, 24), "");
    EXPECT_EQ(cursor_after("/", {"dogs"}), nth(0)); // the cursor thread itself is passed over
    // The message has 15 characters and starts in column 40 - 7 = 33.
    EXPECT_EQ(at(1, 24), std::string(32, ' ') + "-- Not found --");
    // No line is scripted, so n must use the text kept from the search before, although the list
    // has been entered anew.
    EXPECT_EQ(cursor_after("n"), nth(0));
    EXPECT_EQ(cursor_after(ext(SCAN_DOWN) + "/", {""}), nth(1)); // nothing typed: nothing sought
}

TEST_F(ThreadSearch, n_before_any_search_asks_for_the_text) {
    // The one scripted line is taken by n itself, which asks as "/" does when it has no text to go
    // on with.
    EXPECT_EQ(cursor_after("n", {"birds"}), nth(4));
}

// More than 32,767 threads: the numbers go on in 32 bits.
TEST_F(ThreadList, thread_numbers_go_beyond_32767) {
    std::vector<std::string> subjects;
    for (int i = 0; i < 32770; i++) subjects.push_back("T" + std::to_string(i));
    open(subjects);
    // The last of 32,770 threads has number 32769, since they count from 0. Its page starts at
    // 32760, which puts it in row 13.
    run(ext(SCAN_END) + "\x1b");
    EXPECT_EQ(at(7, 13), "32769.    1    1 T32769");
    EXPECT_EQ(at(7, 12), "32768.    1    1 T32768");
    EXPECT_EQ(marker_row(), 13);
    EXPECT_EQ(nth(32769)->index, 32769);
}

class ReadGroup : public ReaderGroupTest {};

TEST_F(ReadGroup, an_empty_group_returns_at_once) {
    open_groups({{"comp.lang.c", "complang", 5, {}}});
    // Text from before the call shows whether the screen was redrawn; no keys are scripted, so a
    // list that opened would find none.
    con_puts("untouched");
    read_group(group("comp.lang.c"));
    EXPECT_EQ(at(1, 1), "untouched");
}

TEST_F(ReadGroup, a_group_opens_into_its_thread_list_and_esc_returns) {
    open_groups({{"comp.lang.c", "complang", 0, {article_text("One"), article_text("Two")}}});
    con_script_keys("\x1b");
    read_group(group("comp.lang.c"));
    EXPECT_EQ(at(7, 5), "   1.    1    1 Two");
}

} // namespace
