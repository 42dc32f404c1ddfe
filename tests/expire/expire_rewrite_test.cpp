// Rewriting a confirmed group: which articles go, what the kept ones look
// like afterwards, and the stops on a broken group.
#include "expire_fixture.h"

#include "expire/expire.h"

using namespace expire;

namespace {

// Runs expire on one confirmed group and checks the text, index and active file it leaves, and the
// report line. Most tests store articles with chosen time stamps, run the program with a day count
// and the key y, and let expect_holds read the group back by the store rules. The rule behind the
// expected results is that old articles go from the front of the group up to the first one kept,
// and that numbers don't change. Broken or unreadable input has to end the run with code 1 and
// leave no work files behind.
class ExpireRewrite : public ExpireTest {
  protected:
    // Both numbers start at 40, so the first article stored is 41, and a number can't be mistaken
    // for a position in the list.
    ExpireRewrite() : ExpireTest({{"comp.lang.c", "complang", 40, 40}, {"junk", "junk", 0, 0}}) {}
};

TEST_F(ExpireRewrite, kept_articles_keep_their_numbers_and_get_new_offsets) {
    ART a = old_article("first"), b = old_article("second");
    // No subject in the head: a quoted one in the body does not count.
    ART c{NOW - 2 * DAY, make_article("", "a body without a subject line\nSubject: quoted\n"),
          " the old subject\n"};
    // The first subject line of the head wins over the second one and over the one in the body,
    // and replaces the stale field of the old index.
    ART d{NOW - DAY, make_article("Re: d", "subject: a body line\n", "subject: not this one\n"),
          " stale\n"};
    store("complang", {a, b, c, d});
    size_t before = read_file(news.text("complang")).size();

    RUN_RESULT r = expire("14", "y");
    ASSERT_EQ(r.code, 0) << r.err;
    expect_holds("complang", 43, {c, d});
    char index[256];
    // The first kept article moves to offset 0 and the next one to the length of the first plus
    // its 9-byte separator. A subject carried over from the old index stands one space behind the
    // stamp, one read from the header two.
    std::snprintf(index, sizeof index,
                  "00000000 00000043 %09d the old subject\n%08zu 00000044 %09d  Re: d\n",
                  NOW - 2 * DAY, c.text.size() + 9, NOW - DAY);
    EXPECT_EQ(view("complang").index, index);
    // The low number is the one before the first kept article, here 42 for 43; the high number
    // stays.
    EXPECT_EQ(news.active(),
              "comp.lang.c complang 00000042 00000044\njunk junk 00000000 00000000\n");
    EXPECT_FALSE(leftovers("complang"));

    size_t after = c.text.size() + d.text.size() + 18;
    char line[128];
    // The columns are articles and Kb remaining, then articles and Kb deleted. The deleted size is
    // the old file length less the new one, so it includes separators.
    std::snprintf(line, sizeof line, "\r%-35s :  %4d %5zuKb     %4d %5zuKb\n", "comp.lang.c", 2,
                  (after + 500) / 1000, 2, (before - after + 500) / 1000);
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
}

TEST_F(ExpireRewrite, an_article_exactly_as_old_as_the_limit_stays) {
    struct CASE {
        std::string days;
        int32_t stamp;
        bool goes;
    };
    // An article goes only if its stamp is below NOW less the days: for 2 days 799827200 stays and
    // 799827199 goes. The day count may have a leading blank and sign, and ends at the first
    // character that is no digit. 99999 days are 8639913600 seconds; wrapped to 32 bits they would
    // be 49979008, and stamp 0 would go.
    const CASE cases[] = {
        {"2", NOW - 2 * DAY, false}, {"2", NOW - 2 * DAY - 1, true},
        {"0", NOW, false},           {"0", NOW - 1, true},
        {" +1", NOW - DAY, false},   {"3days", NOW - 3 * DAY, false},
        {"99999", 0, false}, // a day count beyond 16 bits stays a long age
    };
    store("complang", {});
    auto empty = snapshot();
    for (const CASE& c : cases) {
        restore(empty);
        // restore puts back the files but not the numbers held in the fixture; without this the
        // second case would store its articles as 43 and 44.
        group_of("complang").hi = 40;
        // The young article is kept in each case, so the group never ends empty and the first
        // number tells whether the probe went.
        ART probe = sized_article(c.stamp, "probe", 300), young = sized_article(NOW, "young", 300);
        store("complang", {probe, young});
        RUN_RESULT r = expire(c.days, "y");
        ASSERT_EQ(r.code, 0) << r.err;
        if (c.goes)
            expect_holds("complang", 42, {young});
        else
            expect_holds("complang", 41, {probe, young});
    }
}

TEST_F(ExpireRewrite, a_group_of_old_articles_ends_empty_with_lo_num_at_hi_num) {
    ART a = old_article("a"), b = old_article("b"), c = old_article("c");
    store("complang", {a, b, c});
    size_t before = read_file(news.text("complang")).size();
    RUN_RESULT r = expire("7", "y");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(read_file(news.text("complang")), "");
    EXPECT_EQ(read_file(news.index("complang")), "");
    // The high number must not fall back when the group empties, or the next article would get a
    // number already used. With both at 43 it will be 44.
    EXPECT_EQ(news.active(),
              "comp.lang.c complang 00000043 00000043\njunk junk 00000000 00000000\n");
    char line[128];
    std::snprintf(line, sizeof line, "\r%-35s :  %4d %5dKb     %4d %5zuKb\n", "comp.lang.c", 0, 0,
                  3, (before + 500) / 1000);
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("      3 articles were deleted\n"), std::string::npos);
}

TEST_F(ExpireRewrite, a_group_without_old_articles_shows_only_what_remains) {
    ART a = new_article("a"), b = new_article("b");
    store("complang", {a, b});
    RUN_RESULT r = expire("7", "y");
    ASSERT_EQ(r.code, 0);
    expect_holds("complang", 41, {a, b});
    char line[128];
    // The line ends right after the remaining figures; the two columns for deleted articles are
    // left out when nothing went.
    std::snprintf(line, sizeof line, "\r%-35s :  %4d %5zuKb\n", "comp.lang.c", 2,
                  (a.text.size() + b.text.size() + 18 + 500) / 1000);
    EXPECT_NE(r.out.find(std::string(", process it: ") + line), std::string::npos) << r.out;
}

TEST_F(ExpireRewrite, an_old_article_behind_a_kept_one_stays_so_the_numbers_have_no_gap) {
    // Only article 41 goes. Dropping 43 as well would leave a hole between 42 and 44, and the
    // active file can only give one unbroken range.
    ART a = old_article("a"), b = new_article("b"), c = old_article("c"), d = new_article("d");
    store("complang", {a, b, c, d});
    ASSERT_EQ(expire("7", "y").code, 0);
    expect_holds("complang", 42, {b, c, d});
}

TEST_F(ExpireRewrite, the_subject_is_read_again_from_the_first_subject_line_and_cut_to_fit) {
    // The header name is matched without regard to case, so the lower-case line comes first and
    // counts.
    ART lower{NOW, make_article("", "body\n", "subject: lower case\nSubject: second\n"), " x\n"};
    ART longer{NOW, make_article(std::string(300, 'z'), "body\n"), " y\n"};
    store("complang", {lower, longer});
    ASSERT_EQ(expire("7", "y").code, 0);
    GROUP_VIEW v = view("complang");
    ASSERT_TRUE(v.readable) << v.fault;
    EXPECT_EQ(v.arts[0].subject, "lower case\n");
    EXPECT_EQ(v.index.size() - v.index.find('\n') - 1, 254u); // the second line
    // An index line is cut to 254 bytes with its line feed. Offset, number and stamp with their
    // blanks take 28, the blank before the subject and the line feed 2, which leaves 224 letters.
    EXPECT_EQ(v.arts[1].subject, std::string(254 - 28 - 2, 'z') + "\n");
}

TEST_F(ExpireRewrite, an_index_out_of_step_stops_the_run_and_leaves_the_group_as_it_was) {
    struct CASE {
        const char* what;
        std::string index; // built from the good one
        std::string message;
    };
    store("complang", {old_article("a"), new_article("b"), new_article("c")});
    std::string good = read_file(news.index("complang"));
    size_t second = good.find('\n') + 1, third = good.find('\n', second) + 1;
    std::string wrong_number = good;
    // The number field starts 9 bytes into the line, behind the 8-digit offset and a blank, and is
    // 8 digits wide.
    wrong_number.replace(second + 9, 8, "00000047");
    std::string too_long = good.substr(0, second) + good.substr(second, 28) +
                           std::string(300, 's') + "\n" + good.substr(third);
    std::string mend =
        " (comp.lang.c, " + news.index("complang") + "; grpheal comp.lang.c mends it)\n";
    // The number found must be one more than the one before. The long line still has a good 42 in
    // its first 28 bytes, so the trouble shows only where 43 is expected. With the last line
    // missing, the active file still promises article 43, and 0 stands for nothing found.
    const CASE cases[] = {
        {"a wrong number", wrong_number, "\nwrenrd: article 47 found when 42 expected" + mend},
        {"a line too long", too_long, "\nwrenrd: article 0 found when 43 expected" + mend},
        {"a line missing", good.substr(0, third),
         "\nwrenrd: article 0 found when 43 expected" + mend},
    };
    for (const CASE& c : cases) {
        write_file(news.index("complang"), c.index);
        auto before = snapshot();
        RUN_RESULT r = expire("7", "y");
        EXPECT_EQ(r.code, 1) << c.what;
        // Only the end of the error output is compared, so other output may come before the
        // message but none after it.
        EXPECT_EQ(r.err.substr(r.err.size() - c.message.size()), c.message) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
        EXPECT_FALSE(leftovers("complang")) << c.what;
    }
}

TEST_F(ExpireRewrite, files_that_cannot_be_opened_or_made_stop_the_run) {
    store("complang", {old_article("a"), new_article("b")});
    auto before = snapshot();
    struct CASE {
        std::string remove, faults, message;
    };
    std::string path = news.text("complang");
    std::string missing = ": No such file or directory (group comp.lang.c)";
    std::string denied = ": Permission denied (group comp.lang.c)";
    // The first two cases take away an input file, the other two make the program fail to create
    // an output file. A case sets either remove or faults.
    const CASE cases[] = {
        {news.text("complang"), "", "can't open old text, " + path + missing},
        {news.index("complang"), "", "can't open old index, " + path + ".IDX" + missing},
        {"", "open=complang.NEW", "can't create new text, " + path + ".NEW" + denied},
        {"", "open=complang.NDX", "can't create new index, " + path + ".NDX" + denied},
    };
    for (const CASE& c : cases) {
        restore(before);
        if (!c.remove.empty()) std::remove(c.remove.c_str());
        RUN_RESULT r = expire("7", "y", c.faults);
        EXPECT_EQ(r.code, 1) << c.message;
        EXPECT_EQ(r.err.substr(r.err.find("\nexpire")), "\nexpire: " + c.message + "\n");
        // Only the active file is compared, since two of the cases have removed a file of the
        // group themselves.
        EXPECT_EQ(news.active(), before.at(news.file("active")));
        EXPECT_FALSE(leftovers("complang")) << c.message;
    }
}

TEST_F(ExpireRewrite, an_old_text_that_cannot_be_read_stops_the_run_and_keeps_the_group) {
    store("complang", {old_article("a"), new_article("b")});
    // a directory opens but gives a read error, and cannot be mapped
    std::remove(news.text("complang").c_str());
    make_dir(news.text("complang"));
    auto before = snapshot();
    RUN_RESULT r = expire("7", "y");
    EXPECT_EQ(r.code, 1);
    // The open succeeds here, so the message is about reading, unlike the one for a missing text
    // file.
    EXPECT_NE(r.err.find("\nexpire: can't read old text, " + news.text("complang") +
                         ": Is a directory (group comp.lang.c)\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(leftovers("complang"));
}

TEST_F(ExpireRewrite, real_articles_are_kept_byte_for_byte) {
    std::vector<ART> arts;
    int i = 0;
    for (const char* name : {"60154", "60171", "59848", "60181", "59904"}) {
        std::string text = read_file(std::string(WRENFELD_ARTICLES) + "/sci.space/" + name);
        // The first two files become 41 and 42 and go, so the kept ones begin at 43.
        arts.push_back({i++ < 2 ? NOW - 30 * DAY : NOW - DAY, text, " from the batch\n"});
    }
    store("complang", arts);
    ASSERT_EQ(expire("7", "y").code, 0);
    expect_holds("complang", 43, {arts[2], arts[3], arts[4]});
}

TEST_F(ExpireRewrite, only_a_separator_at_the_start_of_a_line_ends_an_article) {
    // The 254 letters put the marker where a reader taking lines in pieces of 254 bytes would
    // begin its second piece and could mistake it for the start of a line. The other marker in the
    // body has a blank in front of it.
    std::string long_line = std::string(254, 'x') + "@@@@END in the middle of a long line\n";
    ART odd{NOW, make_article("odd", "before\n" + long_line + " @@@@END\nafter\n"), " odd\n"};
    ART next = new_article("next");
    store("complang", {old_article("gone"), odd, next});
    ASSERT_EQ(expire("7", "y").code, 0);
    expect_holds("complang", 42, {odd, next});
}

// No file has a negative offset: the copy goes on where the article before
// it ended, as a stream goes on after a seek that failed.
TEST_F(ExpireRewrite, a_negative_offset_in_the_index_continues_behind_the_article_before) {
    ART gone = old_article("gone"), b = new_article("b"), c = new_article("c");
    store("complang", {gone, b, c});
    std::string index = read_file(news.index("complang"));
    size_t third = index.find('\n', index.find('\n') + 1) + 1;
    // The replacement has the same 8 characters as the offset field, so the rest of the line stays
    // in its columns. Article 43 really does begin where 42 ends, so the copy still finds it.
    index.replace(third, 8, "-0000001");
    write_file(news.index("complang"), index);
    ASSERT_EQ(expire("7", "y").code, 0);
    expect_holds("complang", 42, {b, c});
}

TEST_F(ExpireRewrite, a_last_article_cut_off_before_its_separator_is_kept_to_the_end_of_the_file) {
    ART gone = old_article("gone");
    store("complang", {gone});
    std::string cut = make_article("cut", "the rest never came");
    append_file(news.text("complang"), cut);
    char line[INDEX_LINE_MAX + 1];
    format_index_line(line, static_cast<int32_t>(gone.text.size() + 9), 42, NOW, " cut\n");
    append_file(news.index("complang"), line);
    // The article was appended without store, so the high number has to be raised and written by
    // hand, or the run would not know of article 42.
    group_of("complang").hi = 42;
    write_active();
    ASSERT_EQ(expire("7", "y").code, 0);
    // No separator is added to the cut article. expect_holds can't be used here, as it expects one
    // behind each article.
    EXPECT_EQ(read_file(news.text("complang")), cut);
    EXPECT_EQ(read_file(news.index("complang")), "00000000 00000042 800000000  cut\n");
}

// The old text is read in buffers of TEXT_BUFFER_SIZE bytes from the first
// kept article on; the separator of a big article falls on and around the
// end of the first buffer.
TEST_F(ExpireRewrite, articles_across_the_end_of_a_read_buffer_are_kept_whole) {
    store("complang", {});
    auto empty = snapshot();
    // The separator line has 8 bytes. At -9 it ends one byte short of the buffer's end, at -8 it
    // fills the buffer exactly, from -7 to -1 it is split between two buffers, and from 0 on it
    // lies wholly in the second.
    for (long shift = -9; shift <= 2; shift++) {
        restore(empty);
        group_of("complang").hi = 40;
        // the big article's separator line begins TEXT_BUFFER_SIZE + shift
        // bytes after the article's start, behind its last line feed and
        // the blank line
        size_t length = static_cast<size_t>(static_cast<long>(TEXT_BUFFER_SIZE) + shift - 1);
        ART big = sized_article(NOW, "big", 2000);
        while (big.text.size() + 80 + 100 < length) big.text += std::string(79, 'f') + "\n";
        // The loop stops with 101 to 180 bytes still to fill, so the subtraction can't wrap below
        // zero and this last line brings the text to exactly the wanted length.
        big.text += std::string(length - big.text.size() - 1, 'g') + "\n";
        ART after = new_article("after");
        // An old article in front means that the first kept one does not start at offset 0 of the
        // old text.
        store("complang", {old_article("gone"), big, after});
        ASSERT_EQ(expire("7", "y").code, 0);
        expect_holds("complang", 42, {big, after});
    }
}

} // namespace
