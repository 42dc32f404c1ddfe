// A group the reader holds open while other programs write it: expire's
// rewrite moves every article, so the reader notices it before it takes an
// article by an old offset, and loads the group again; new articles that
// karto appends leave the offsets as they were. The read marks follow the
// articles.
#include "reader_fixture.h"

#include "reader/screens/screens.h"
#include "reader/viewer/viewer.h"
#include "tests/support/run.h"

using namespace wrenrd;

namespace {

// The clock that expire is given, fixed so that the ages of the articles do not depend on the day
// the tests run.
constexpr int32_t NOW = 725000000;
constexpr int32_t DAY = 86400;

TEST_ARTICLE article(const std::string& subject) {
    TEST_ARTICLE a;
    a.subject = subject;
    return a;
}

class RewrittenGroup : public ReaderTest {
  protected:
    // comp.lang.c: articles 1 and 2 a month old, 3 to 5 a day old.
    void SetUp() override {
        ReaderTest::SetUp();
        make_news({{"comp.lang.c", "complang"}, {"junk", "junk"}},
                  {{"comp.lang.c",
                    {article("one"), article("two"), article("three"), article("four"),
                     article("five")}}});
        std::string index;
        // The index is written again with the same offsets and numbers but new dates: number 2
        // gets 725000000 - 30 * 86400 = 722408000, number 3 gets 724913600. Expire with 14 days
        // then drops 1 and 2 and keeps the rest. lines() has read the whole file before write_file
        // replaces it.
        for (const STORED_LINE& l : lines()) {
            char line[INDEX_LINE_MAX + 1];
            format_index_line(line, l.offset, l.number, l.number <= 2 ? NOW - 30 * DAY : NOW - DAY,
                              (" " + l.subject + "\n").c_str());
            index += line;
        }
        write_file(news->index("complang"), index);
        // Loaded only now, so that the reader starts from the index with the new dates.
        load_reader();
        g = group("comp.lang.c");
    }

    struct STORED_LINE {
        int32_t offset, number;
        std::string subject;
    };
    std::vector<STORED_LINE> lines() const {
        std::vector<STORED_LINE> list;
        std::istringstream in(read_file(news->index("complang")));
        for (std::string line; std::getline(in, line);) {
            // getline takes the newline off; it is put back so that the parser sees the line as
            // the file holds it.
            line += "\n";
            INDEX_LINE l = parse_index_line(line.c_str());
            std::string subject = l.subject;
            list.push_back({l.offset, l.number, subject.substr(0, subject.find('\n'))});
        }
        return list;
    }

    THREAD* open_threads() {
        // The identity is taken before the threads are loaded and noted afterwards, so a rewrite
        // in between would still show as a change. The caller frees the threads.
        GROUP_IDENTITY opened = open_group_for_reading(g);
        THREAD* first = load_threads(g);
        note_open_group(g, opened);
        return first;
    }

    void expire() {
        auto env = news->env();
        env["WRENFELD_CLOCK"] = std::to_string(NOW);
        // A failed ASSERT leaves only this helper, not the test that called it.
        RUN_RESULT r = run_program("expire", {"14"}, env, "yy");
        ASSERT_EQ(r.code, 0) << r.err;
    }

    void TearDown() override {
        // The noted group is state outside the fixture and would otherwise be carried into the
        // next test.
        forget_open_group();
        ReaderTest::TearDown();
    }

    ACTIVE* g = nullptr;
};

TEST_F(RewrittenGroup, an_article_is_not_taken_by_old_offsets_after_expire_rewrote_the_group) {
    THREAD* first = open_threads();
    keys("\x1b");
    EXPECT_EQ(read_thread(g, first, first->articles, 1), VIEW_ESC); // "one", as loaded
    expire();
    keys("\x1b");
    // The second thread still holds offsets from before the rewrite, so its article is refused
    // instead of being read from the wrong place.
    EXPECT_EQ(read_thread(g, first->next, first->next->articles, 1), VIEW_CHANGED);
    // The low number is the last one gone, as 3 is now the first article kept.
    EXPECT_EQ(g->lo_num, 2);
    free_threads(first);

    // loaded again: the kept articles, each from its new place
    forget_open_group();
    THREAD* again = open_threads();
    EXPECT_EQ(std::string(again->subject), "three");
    keys("\x1b");
    EXPECT_EQ(read_thread(g, again, again->articles, 1), VIEW_ESC);
    std::string screen;
    for (int r = 1; r <= CON_ROWS; r++) screen += row(r) + "\n";
    EXPECT_NE(screen.find("Subject: three"), std::string::npos) << screen;
    free_threads(again);
}

TEST_F(RewrittenGroup, the_thread_list_ends_and_the_group_is_loaded_again) {
    THREAD* first = open_threads();
    expire();
    keys("\r");
    // True tells the caller to load the group again: ENTER wanted an article, and the rewrite was
    // noticed before it was read.
    EXPECT_TRUE(select_thread(g, first));
    free_threads(first);
}

TEST_F(RewrittenGroup, read_marks_stay_with_their_articles_when_the_low_number_moves) {
    mark_article_read(g, 1);
    mark_article_read(g, 4);
    expire();
    refresh_active_numbers();
    EXPECT_EQ(g->lo_num, 2);
    EXPECT_FALSE(article_is_read(g, 3));
    EXPECT_TRUE(article_is_read(g, 4));
    EXPECT_FALSE(article_is_read(g, 5));
    // Of the numbers 3 to 5 only 4 is marked, which leaves two; the mark of article 1 went with
    // the article.
    EXPECT_EQ(group_unread(g), 2);
    save_read_list();
    EXPECT_EQ(read_list_file(), "comp.lang.c 4 \n");
}

TEST_F(RewrittenGroup, articles_appended_meanwhile_leave_the_open_group_as_it_was) {
    THREAD* first = open_threads();
    // Read before the append, because the old size is the offset at which the new article will
    // start.
    std::string text = read_file(news->text("complang"));
    char line[INDEX_LINE_MAX + 1];
    format_index_line(line, static_cast<int32_t>(text.size()), 6, NOW, " six\n");
    append_file(news->text("complang"), "Subject: six\n\nbody\n" + std::string(ARTICLE_END));
    append_file(news->index("complang"), line);
    std::string active = read_file(news->file("active"));
    // Eight digits replace eight, so the rest of the active file keeps its place.
    active.replace(active.find("00000005"), 8, "00000006");
    write_file(news->file("active"), active);
    EXPECT_FALSE(open_group_changed());
    keys("\x1b");
    EXPECT_EQ(read_thread(g, first->next, first->next->articles, 1), VIEW_ESC);
    // The threads were loaded when 5 was the last article, yet the group has the new high number
    // by now, and article 6 starts unread.
    EXPECT_EQ(g->hi_num, 6);
    EXPECT_FALSE(article_is_read(g, 6));
    free_threads(first);
}

} // namespace
