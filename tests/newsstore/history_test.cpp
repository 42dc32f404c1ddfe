/*
 * Checks the history of cross-posted articles: which articles get a record, how a look-up finds an
 * article's other places, and the exact text of a record. The fixture's record() appends through
 * open, add and close with a fixed clock, so the file can be compared byte for byte. Reading goes
 * the other way: load_history_list fills hlist from the file, look_up_history returns a list that
 * the caller must free, and free_hist_list drops the rest. The last part tests parsing and
 * formatting on strings alone, without a news directory.
 */
#include "store_fixture.h"
#include "tests/support/faults.h"

#include "platform/clock.h"

#include <cstdlib>
#include <vector>

namespace {

class History : public StoreTest {
  protected:
    // The clock and the faults belong to the whole process and would leak into later tests. The
    // base class's TearDown has to be called by name because this override replaces it.
    void TearDown() override {
        ::unsetenv("WRENFELD_CLOCK");
        set_faults(nullptr);
        StoreTest::TearDown();
    }
    // Closing after each record makes the text complete on disk before a test reads it.
    void record(const char* id, const char* groups) {
        ::setenv("WRENFELD_CLOCK", "700000000", 1);
        open_hist_file();
        add_hist_record(id, groups);
        close_hist_file();
    }
    // Takes over the list and frees it, so the caller must not use it again. Group names are
    // copied into strings before that; an empty list gives an empty result.
    static std::vector<std::pair<std::string, int32_t>> places(CROSS_POSTS* cx) {
        std::vector<std::pair<std::string, int32_t>> out;
        for (CROSS_POSTS* p = cx; p; p = p->next) out.emplace_back(p->group, p->art_num);
        free_cross_post_list(cx);
        return out;
    }
};

using PLACES = std::vector<std::pair<std::string, int32_t>>;

TEST(HistoryHash, matches_the_published_values) {
    EXPECT_EQ(hash_key(26, "abc"), 1928300780);
    EXPECT_EQ(hash_msg_id("abc"), 517441000);
    EXPECT_EQ(hash_key(26, ""), 1);
    EXPECT_EQ(hash_msg_id(""), 1);
    // Letter case matters in a Message-ID, so the two must differ. Bytes above 127 must not turn
    // the hash negative where char is signed.
    EXPECT_NE(hash_msg_id("<a@b>"), hash_msg_id("<A@b>"));
    EXPECT_GT(hash_msg_id("\xe9\xff high bytes"), 0);
}

TEST_F(History, only_cross_posted_articles_get_a_record) {
    open_store();
    // A record takes each group's number from its hi_num at that moment, so these values turn up
    // in the expected text.
    find_news_group("comp.lang.c")->hi_num = 12;
    find_news_group("comp.std.c")->hi_num = 3;
    find_news_group("junk")->hi_num = 7;
    // Neither of these leaves a record: the first article is in one group only, the second has no
    // Message-ID to be looked up by.
    record("<one@x>", "comp.lang.c");
    record("", "comp.lang.c,comp.std.c");
    EXPECT_EQ(read_file(news->file("history")), "");
    record("<two@x>", "comp.lang.c,comp.std.c");
    // An unknown name stands for junk only when the article went there:
    // beside a known group it is left out (junk's article 7 is another one).
    record("<three@x>", "alt.gone comp.lang.c");
    // With no known group among them, each unknown name stands for junk, which is therefore listed
    // twice. In the next record junk is named itself, so alt.gone is left out.
    record("<four@x>", "alt.gone,alt.lost");
    record("<five@x>", "junk,alt.gone");
    EXPECT_EQ(read_file(news->file("history")),
              "<two@x> 700000000 comp.lang.c 00000012  comp.std.c 00000003  \n"
              "<three@x> 700000000 comp.lang.c 00000012  \n"
              "<four@x> 700000000 junk 00000007  junk 00000007  \n"
              "<five@x> 700000000 junk 00000007  \n");
}

TEST_F(History, the_zadaror_build_leaves_unknown_names_out) {
    open_store();
    use_store_profile(zadaror_profile);
    record("<z@x>", "alt.gone,comp.lang.c,sci.space");
    // When no name is known there is no place to note, and the whole record is dropped.
    record("<gone@x>", "alt.gone,alt.lost");
    EXPECT_EQ(read_file(news->file("history")),
              "<z@x> 700000000 comp.lang.c 00000000  sci.space 00000000  \n");
}

TEST_F(History, a_look_up_gives_the_other_places_of_the_article) {
    open_store();
    // The two blank lines are skipped, so five lines give three entries. The repeated Message-ID
    // keeps both of its entries, but a look-up uses the first.
    write_file(news->file("history"),
               "\n   \n<two@x> 700000000 comp.lang.c 00000012  comp.std.c 00000003  \n"
               "<two@x> 700000001 sci.space 00000001  rec.autos 00000002  \n"
               "<Case@x> 700000000 comp.lang.c 00000013  sci.space 00000004  \n");
    load_history_list();
    EXPECT_EQ(places(look_up_history("<two@x>", "COMP.LANG.C")), (PLACES{{"comp.std.c", 3}}));
    // rec.autos stands only in the second record of this article, so nothing is left out of the
    // first and both its places come back.
    EXPECT_EQ(places(look_up_history("<two@x>", "rec.autos")),
              (PLACES{{"comp.lang.c", 12}, {"comp.std.c", 3}}));
    // Group names are compared without regard to letter case, Message-IDs with it: <case@x> is not
    // <Case@x>.
    EXPECT_EQ(places(look_up_history("<case@x>", "rec.autos")), PLACES{});
    EXPECT_EQ(places(look_up_history("<missing@x>", "rec.autos")), PLACES{});
    int entries = 0;
    for (HIST_LIST* e = hlist; e; e = e->next) entries++;
    EXPECT_EQ(entries, 3);
    free_hist_list();
    EXPECT_EQ(hlist, nullptr);
}

TEST_F(History, a_long_record_is_read_whole) {
    open_store();
    // The loop builds a line of nearly 4000 characters. The record behind it shows that reading
    // goes on at the right place afterwards.
    std::string line = "<long@x> 700000000";
    for (int i = 0; i < 150; i++)
        line += " group.number." + std::to_string(i) + " 0000000" + std::to_string(i % 10) + " ";
    write_file(news->file("history"), line + "\n<next@x> 700000000 a 1 b 2\n");
    load_history_list();
    PLACES found = places(look_up_history("<long@x>", "group.number.0"));
    // The group asked from is left out, so 150 places give 149; the last is number 149 % 10 = 9.
    ASSERT_EQ(found.size(), 149u);
    EXPECT_EQ(found.back(), (std::pair<std::string, int32_t>{"group.number.149", 9}));
    EXPECT_EQ(places(look_up_history("<next@x>", "a")), (PLACES{{"b", 2}}));
    free_hist_list();
}

TEST_F(History, loading_stops_when_the_memory_reserve_is_reached) {
    open_store();
    std::string lines;
    for (int i = 0; i < 100; i++) lines += "<m" + std::to_string(i) + "@x> 700000000 a 1 b 2\n";
    write_file(news->file("history"), lines);
    // Room for ten entries above a reserve of 75000 bytes, less one byte. After nine entries the
    // reserve plus one entry less a byte is left, enough to go on; after ten only 74999 bytes are,
    // and loading stops.
    set_faults(("freemem@" + std::to_string(75000 + 10 * sizeof(HIST_LIST) - 1)).c_str());
    load_history_list();
    int entries = 0;
    for (HIST_LIST* e = hlist; e; e = e->next) entries++;
    EXPECT_EQ(entries, 10);
    // What was loaded before the stop stays usable: <m9@x> is the tenth entry, as the names count
    // from 0, and <m10@x> is the first one missing.
    CROSS_POSTS* found = look_up_history("<m9@x>", "a");
    EXPECT_NE(found, nullptr);
    free_cross_post_list(found);
    EXPECT_EQ(look_up_history("<m10@x>", "a"), nullptr);
    free_hist_list();
}

TEST_F(History, a_record_cut_off_by_a_stop_is_taken_off_before_the_next_one_is_appended) {
    open_store();
    find_news_group("comp.lang.c")->hi_num = 12;
    find_news_group("comp.std.c")->hi_num = 3;
    std::string whole = "<one@x> 700000000 comp.lang.c 00000011  comp.std.c 00000002  \n";
    std::string long_torn = "<cut@x> 700000000" + std::string(600, ' ') + "comp.lang.c 0000";
    // A record without its line end counts as cut off. The short one is 12 bytes and the long one
    // 633, so the last line end may lie far back, or not exist at all when nothing stands before
    // the torn record.
    for (const std::string& before : {std::string(), whole}) {
        for (const std::string& torn : {std::string("<cut@x> 7000"), long_torn}) {
            write_file(news->file("history"), before + torn);
            ::testing::internal::CaptureStderr();
            record("<two@x>", "comp.lang.c,comp.std.c");
            std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(read_file(news->file("history")),
                      before + "<two@x> 700000000 comp.lang.c 00000012  comp.std.c 00000003  \n");
            EXPECT_EQ(said, "history: cut " + std::to_string(torn.size()) +
                                " bytes of a record cut off at the end of " +
                                news->file("history") + "\n");
        }
    }
}

TEST_F(History, a_missing_file_stops_the_reader) {
    open_store();
    std::remove(news->file("history").c_str());
    EXPECT_EXIT(load_history_list(), ::testing::ExitedWithCode(1),
                "^history: cannot open file .*/news/history for reading: No such file or "
                "directory \\(wrenfeld-site check --heal makes an empty one\\)\n$");
}

// A failed write must end the program, since a record lost silently would leave the article's
// other places unknown to the reader.
TEST_F(History, a_history_that_cannot_be_written_stops_the_writer) {
    open_store();
    set_faults("short=history@10");
    EXPECT_EXIT(record("<two@x>", "comp.lang.c,comp.std.c"), ::testing::ExitedWithCode(1),
                "^history: cannot write to file .*/news/history: No space left on device\n$");
}

// ------------------------------------------------ the record, byte for byte

struct RECORD_CASE {
    const char* name;
    std::string line;
    std::string msg_id;
    int32_t stamp;
    // The places in the order they stand in the line.
    PLACES places;
    bool as_written = true; // the writer makes line from what is read
};

class HistoryRecord : public ::testing::TestWithParam<RECORD_CASE> {};

TEST_P(HistoryRecord, is_read_by_its_words_and_written_byte_for_byte) {
    const RECORD_CASE& c = GetParam();
    HISTORY_RECORD record = parse_history_record(c.line);
    EXPECT_EQ(record.msg_id, c.msg_id);
    EXPECT_EQ(record.stamp, c.stamp);
    std::vector<HISTORY_PLACE> read;
    // Each call gives the next place and returns false when no complete one is left, which ends
    // the loop.
    for (HISTORY_PLACE place; next_history_place(&record, &place);) read.push_back(place);
    PLACES places;
    for (const HISTORY_PLACE& p : read) places.emplace_back(p.group, p.number);
    EXPECT_EQ(places, c.places);
    if (c.as_written) {
        // Formats the places just read, not the expected ones, so this is a full round trip.
        EXPECT_EQ(format_history_record(c.msg_id, c.stamp, read), c.line);
    }
}

// The stamp is padded to nine digits and article numbers to eight, but longer values are written
// whole. Numbers are read up to the first character that doesn't fit, so "12abc" is 12 and "x1" is
// 0. 99999999999 keeps its low 32 bits, which is 1215752191. Lines that the writer would space or
// pad differently are marked false and only read.
INSTANTIATE_TEST_SUITE_P(
    , HistoryRecord,
    ::testing::Values(
        RECORD_CASE{"two_places",
                    "<a@x> 700000000 comp.lang.c 00000012  comp.std.c 00000003  \n",
                    "<a@x>",
                    700000000,
                    {{"comp.lang.c", 12}, {"comp.std.c", 3}}},
        RECORD_CASE{"ten_digit_stamp_big_number",
                    "<a@x> 1700000000 a.b 123456789  junk 00000007  \n",
                    "<a@x>",
                    1700000000,
                    {{"a.b", 123456789}, {"junk", 7}}},
        RECORD_CASE{"a_small_stamp_keeps_nine_digits",
                    "<a@x> 000000005 a.b 00000001  \n",
                    "<a@x>",
                    5,
                    {{"a.b", 1}}},
        RECORD_CASE{"tabs_and_a_cr_lf_between_words",
                    "\t<a@x>\t700000000\tcomp.lang.c\t12\r\n",
                    "<a@x>",
                    700000000,
                    {{"comp.lang.c", 12}},
                    false},
        RECORD_CASE{"a_group_without_its_number_is_no_place",
                    "<a@x> 700000000 a.b 00000001  c.d \n",
                    "<a@x>",
                    700000000,
                    {{"a.b", 1}},
                    false},
        RECORD_CASE{
            "numbers_are_read_as_strtol_reads_them",
            "<a@x> +700000000x a.b -5  c.d 12abc  e.f 99999999999  g.h x1\n",
            "<a@x>",
            700000000,
            {{"a.b", -5}, {"c.d", 12}, {"e.f", static_cast<int32_t>(99999999999L)}, {"g.h", 0}},
            false},
        RECORD_CASE{"without_a_stamp", "<a@x>\n", "<a@x>", 0, {}, false},
        RECORD_CASE{"an_empty_line", "\n", "", 0, {}, false}),
    [](const ::testing::TestParamInfo<RECORD_CASE>& info) { return info.param.name; });

} // namespace
