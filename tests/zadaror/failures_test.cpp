// The fatal stops: their messages, exit codes, and what they leave behind.
// After every stop the batch stays for the next run, and a group is either
// without the failed article or holds it completely.
#include "zadaror_fixture.h"

namespace {

using Failures = ZadarorTest;

// A names one group and has no Message-ID, so filing it leaves no history record; the tests below
// can therefore expect an empty history while A is stored.
const std::string A = "Newsgroups: comp.lang.c\nSubject: a\n\nfirst\n";
// B is cross-posted and has a Message-ID, so a stop while filing it may have to undo copies in two
// groups, and its history record names both.
const std::string B =
    "Message-ID: <b@x>\nNewsgroups: comp.lang.c,sci.space\nSubject: b\n\nsecond\n";
// The numbers behind "#! rnews" only tell the articles apart: A is 42 bytes long and B 71. This
// string and the two below are built from A and B at start-up, so they must stay below them.
const std::string AB = "#! rnews 1\n" + A + "#! rnews 2\n" + B;
const std::string A_STORED = A + ARTICLE_END;
const std::string B_STORED = B + ARTICLE_END;

class Stops : public ZadarorTest {
  protected:
    // The newsbase holds article A only, as before B was begun.
    void expect_only_first_stored() {
        // Exact comparison of whole files also catches a partial B left behind A, and the empty
        // sci.space files show that B's second group was not touched for good.
        EXPECT_EQ(read_file(news.text("complang")), A_STORED);
        EXPECT_EQ(read_file(news.index("complang")), index_line(0, 1, " a\n"));
        EXPECT_EQ(read_file(news.text("scispace")), "");
        EXPECT_EQ(read_file(news.index("scispace")), "");
        EXPECT_EQ(news.active(), standard_active({{"comp.lang.c", 1}}));
    }
    // Both streams are compared whole, so an extra warning or a second "processing" line fails the
    // test too. The batch must still be there, because the next run has to find the articles not
    // yet filed.
    void expect_stopped(const RUN_RESULT& r, int code, const std::string& message) {
        EXPECT_EQ(r.code, code);
        EXPECT_EQ(r.out, processing("b1"));
        EXPECT_EQ(r.err, BANNER + message);
        EXPECT_TRUE(file_exists(batch_path("b1")));
    }
};

TEST_F(Stops, without_junk_an_article_for_no_known_group_ends_the_run_with_255) {
    // junk's files are on disk, but the group is not in the active file
    write_file(news.file("active"), "comp.lang.c complang 00000000 00000000\n");
    // The second article names no known group, so it falls to junk, which the active file above
    // leaves out. A comes first and keeps its place and its number.
    put_batch("b1", "#! rnews 1\n" + A + "#! rnews 2\nNewsgroups: alt.nowhere\n\nlost\n");
    RUN_RESULT r = run();
    expect_stopped(r, 255,
                   "\njunk group *must* exist! (no group junk in " + news.file("active") +
                       "; wrenfeld-site add-group junk adds it)");
    EXPECT_EQ(read_file(news.text("complang")), A_STORED);
    EXPECT_EQ(news.active(), "comp.lang.c complang 00000000 00000001\n");
}

TEST_F(Stops, a_missing_text_file_stops_the_run_and_takes_no_number) {
    // Only the sci.space file is missing, so A is filed before the run stops at the second
    // article.
    std::remove(news.text("scispace").c_str());
    put_batch("b1", "#! rnews 1\n" + A + "#! rnews 2\nNewsgroups: sci.space\n\nx\n");
    RUN_RESULT r = run();
    expect_stopped(r, 1,
                   "active: cannot open text file " + news.text("scispace") +
                       ": No such file or directory (group sci.space; wrenfeld-site check --heal "
                       "makes its files)\n");
    EXPECT_EQ(news.active(), standard_active({{"comp.lang.c", 1}}));
}

TEST_F(Stops, a_missing_index_file_stops_the_run_and_the_text_is_cut_back) {
    std::remove(news.index("scispace").c_str());
    // The old entry shows that the text file is cut back to its length before the failed article
    // and not simply emptied. The text is written before the index is opened, which is why there
    // is something to cut.
    write_file(news.text("scispace"), "old entry\n" + std::string(ARTICLE_END));
    put_batch("b1", "#! rnews 1\n" + A + "#! rnews 2\nNewsgroups: sci.space\n\nx\n");
    RUN_RESULT r = run();
    expect_stopped(r, 1,
                   "active: cannot open index file " + news.index("scispace") +
                       ": No such file or directory (group sci.space; wrenfeld-site check --heal "
                       "makes its files)\n");
    EXPECT_EQ(read_file(news.text("scispace")), "old entry\n" + std::string(ARTICLE_END));
    EXPECT_EQ(news.active(), standard_active({{"comp.lang.c", 1}}));
}

TEST_F(Stops, a_spool_file_that_cannot_be_made_stops_the_run) {
    // A directory under the spool file's name makes opening it for writing fail. The spool file is
    // needed before the first article is filed, so even A gets no number.
    make_dir(work() + "/$$item");
    put_batch("b1", AB);
    expect_stopped(run(), 1,
                   "can't open temp article file " + work() + "/$$item: Is a directory\n");
    EXPECT_EQ(news.active(), standard_active());
}

struct WRITE_CASE {
    const char* name;
    // Passed to run() as its second argument; "short=NAME@N" makes writes to NAME fail with a full
    // disk once N bytes are used up.
    std::string faults;
    std::string file;  // the file named in the message: copy, spool, text or index
    bool first_stored; // article A is in the newsbase
};

class WriteFailures : public Stops, public ::testing::WithParamInterface<WRITE_CASE> {
  protected:
    // Turns the case's word into the path the message must name; a word other than the first three
    // means the index file.
    std::string path_of(const std::string& file) const {
        if (file == "copy") return temp_host() + ".z";
        if (file == "spool") return work() + "/$$item";
        if (file == "text") return news.text("complang");
        return news.index("complang");
    }
};

const std::string DISK_FULL = " - No space left on device\n";
// Length of A's index line, from which the limits below are worked out so that A still fits.
const size_t A_INDEX = index_line(0, 1, " a\n").size();

TEST_P(WriteFailures, a_failed_write_stops_the_run_and_leaves_no_half_article) {
    const WRITE_CASE& c = GetParam();
    put_batch("b1", AB);
    RUN_RESULT r = run({}, c.faults);
    expect_stopped(r, 1, "zadaror: cannot write " + path_of(c.file) + DISK_FULL);
    // Where the fault strikes before the first article is filed, it is enough that no group has
    // taken a number.
    if (c.first_stored)
        expect_only_first_stored();
    else
        EXPECT_EQ(news.active(), standard_active());
    // A gets no history record and B never reaches the point of having one, so the file stays
    // empty in each case.
    EXPECT_EQ(read_file(news.file("history")), "");
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WRITE_CASE; without it a failure would show the struct as raw bytes.
void PrintTo(const WRITE_CASE& c, std::ostream* os) {
    *os << c.name;
}

// The name becomes part of the test's name, so it must be unique among the cases and hold only
// letters, digits and underscores.
std::string name_of(const ::testing::TestParamInfo<WRITE_CASE>& info) {
    return info.param.name;
}

// The limits choose which article fails. The spool limit is 42 + 5 = 47 bytes: A's 42 fit, B's 71
// do not. The text and index limits likewise leave room for A's entry and end inside B's. The copy
// fails after 10 bytes, before an article is unpacked, so there nothing is stored. A change to A
// or B must keep B's entries longer than the few spare bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, WriteFailures,
    ::testing::Values(
        WRITE_CASE{"compressed_copy", "short=$zadaror.z@10", "copy", false},
        WRITE_CASE{"spool", "short=$$item@" + std::to_string(A.size() + 5), "spool", true},
        WRITE_CASE{"text", "short=complang@" + std::to_string(A_STORED.size() + A_INDEX + 5),
                   "text", true},
        WRITE_CASE{"index", "short=complang.IDX@" + std::to_string(A_INDEX + 3), "index", true}),
    name_of);

// An article counts with its history record: when that cannot be written,
// its copies are taken back, and the next run files it whole.
TEST_F(Stops, a_failed_history_write_takes_the_article_back_and_the_next_run_files_it) {
    put_batch("b1", AB);
    // With no byte allowed, the first history write fails. That is B's, since A has no record, and
    // by then B's copies are already in both groups.
    RUN_RESULT r = run({}, "short=history@0");
    expect_stopped(r, 1,
                   "history: cannot write to file " + news.file("history") +
                       ": No space left on device\n");
    expect_only_first_stored();
    // The second run, without the fault, must go on behind A: no Message-ID could show A to be a
    // duplicate, and filing it again would leave it twice in the text compared below.
    ASSERT_EQ(run().code, 0);
    EXPECT_EQ(read_file(news.text("complang")), A_STORED + B_STORED);
    EXPECT_EQ(read_file(news.text("scispace")), B_STORED);
    // B takes number 2 in comp.lang.c, the one given up by the failed run, so no gap is left in
    // the numbering.
    EXPECT_EQ(news.active(), standard_active({{"comp.lang.c", 2}, {"sci.space", 1}}));
    EXPECT_EQ(read_file(news.file("history")),
              "<b@x> " + std::string(STAMP) + " comp.lang.c 00000002  sci.space 00000001  \n");
}

} // namespace
