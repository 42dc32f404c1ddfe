// A run that cannot write or is stopped half-way: every group stays
// readable with its articles and numbers, and the history never goes.
#include "expire_fixture.h"
#include "tests/support/recovery.h"
#include "tests/support/write_trace.h"

namespace {

// Runs the expire program with injected errors and stops, and checks what is left on the disk.
// Each test fills groups and the history and takes a snapshot first, so that files can be compared
// byte for byte afterwards or put back before another run. In the first three tests a write, sync
// or rename fails, yet the run still ends with code 0. The last test traces an undisturbed run to
// number its steps, repeats the run with a stop at each step, and calls the recovery step before
// it looks at the group.
constexpr int KILLED = 128 + 9;

class ExpireFaults : public ExpireTest {
  protected:
    // A 14-day run on this newsbase would keep articles 6 to 10 of comp.lang.c and article 2 of
    // comp.std.c, and of the history the second record, which is 1000 seconds older than NOW.
    void fill() {
        for (int i = 0; i < 5; i++)
            c_arts.push_back(sized_article(NOW - 30 * DAY, "old " + std::to_string(i), 5000));
        for (int i = 0; i < 5; i++)
            c_arts.push_back(sized_article(NOW - DAY, "new " + std::to_string(i), 5000));
        store("complang", c_arts);
        std_old = old_article("old std");
        std_new = new_article("new std");
        store("compstd", {std_old, std_new});
        write_file(news.file("history"),
                   "<old@x> 000000100 comp.lang.c 00000001  junk 00000001  \n"
                   "<new@x> 799999000 comp.lang.c 00000009  junk 00000001  \n");
    }
    std::vector<ART> c_arts;
    ART std_old, std_new;
};

TEST_F(ExpireFaults, no_room_leaves_the_group_as_it_was_and_counts_nothing_for_it) {
    fill();
    auto before = snapshot();
    // The 9 is the length of SEPARATOR, which follows each article in the text file and is counted
    // in the report.
    size_t std_kept = std_new.text.size() + 9;
    const std::string no_room = "expire: no room to expire comp.lang.c\n";
    const std::string no_record = "expire: can't write the rewrite record " +
                                  news.text("complang") + ".RWR, No space left on device\n";
    // The five kept articles come to over 24,000 bytes and their index lines to 175, so the limits
    // of 20000 and 100 fall part-way through the new text and the new index. A rewrite record that
    // can't be written has a message of its own, with the system's reason.
    const std::pair<const char*, std::string> cases[] = {{"short=complang.NEW@20000", no_room},
                                                         {"short=complang.NDX@100", no_room},
                                                         {"short=complang.NEW@0", no_room},
                                                         {"sync=complang.NDX", no_room},
                                                         {"short=complang.RWR@10", no_record}};
    for (const auto& [faults, message] : cases) {
        // The case before has expired comp.std.c, so without this the second y would meet a group
        // with nothing left to delete and the figures below would be wrong.
        restore(before);
        RUN_RESULT r = expire("14", "yy", faults);
        EXPECT_EQ(r.code, 0) << faults;
        // The comparison runs to the end of the error output, so a further message, for comp.std.c
        // or the history, fails the test too.
        EXPECT_EQ(r.err.substr(r.err.find("expire:")), message) << faults;
        for (const std::string& path : {news.text("complang"), news.index("complang")})
            EXPECT_EQ(read_file(path), before.at(path)) << faults;
        EXPECT_NE(news.active().find("comp.lang.c complang 00000000 00000010\n"),
                  std::string::npos);
        EXPECT_FALSE(leftovers("complang")) << faults;
        EXPECT_NE(r.out.find("comp.lang.c                        , process it: \n"),
                  std::string::npos)
            << r.out;
        expect_holds("compstd", 2, {std_new});
        char figures[256];
        // Sizes are rounded to the nearest 1000 bytes: the old article's 532 bytes and its
        // separator make 541, and (541 + 500) / 1000 gives 1 Kb. The totals cover comp.std.c
        // alone.
        std::snprintf(
            figures, sizeof figures,
            "      1 articles were deleted\n%7zu Kb were deleted\n      1 articles are remaining\n"
            "%7zu Kb of text is remaining\n",
            (std_old.text.size() + 9 + 500) / 1000, (std_kept + 500) / 1000);
        EXPECT_NE(r.out.find(figures), std::string::npos) << faults << "\n" << r.out;
    }
}

TEST_F(ExpireFaults, a_full_disk_leaves_every_group_and_the_history_as_they_were) {
    fill();
    auto before = snapshot();
    // The 541 bytes kept of comp.std.c would fit into 3000 by themselves, so its message below
    // shows that the limit holds for the run as a whole and not for each file.
    RUN_RESULT r = expire("14", "yy", "full@3000");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(
        r.err.find("expire: no room to expire comp.lang.c\nexpire: no room to expire comp.std.c\n"
                   "expire: no room to expire " +
                   news.file("history") + "\n"),
        std::string::npos)
        << r.err;
    EXPECT_EQ(snapshot(), before);
    EXPECT_NE(r.out.find("      0 articles were deleted\n"), std::string::npos);
}

TEST_F(ExpireFaults, an_index_that_cannot_be_replaced_leaves_the_group_as_it_was) {
    fill();
    auto before = snapshot();
    // Text and index must change together: the index holds byte offsets into the text, so a new
    // text beside the old index would make the group unreadable.
    RUN_RESULT r = expire("14", "yy", "rename=complang.IDX");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err.substr(r.err.find("expire:")),
              "expire: can't replace " + news.index("complang") + ", Input/output error\n");
    for (const std::string& path : {news.text("complang"), news.index("complang")})
        EXPECT_EQ(read_file(path), before.at(path));
    EXPECT_NE(news.active().find("comp.lang.c complang 00000000 00000010\n"), std::string::npos);
    EXPECT_FALSE(leftovers("complang"));
    expect_holds("compstd", 2, {std_new});
}

// The run is stopped behind each of its steps (killed, or by a power cut
// that takes what was not synced). Before the rewrite record is on the
// disk the group is as it was; from then on it is the expired group, once
// the next program that touches it has run the recovery step. The history
// is always there, old or new, and a later run finishes the job.
struct STOP {
    const char* name;
    bool power;
};

class ExpireEveryStep : public ExpireFaults, public ::testing::WithParamInterface<STOP> {};

TEST_P(ExpireEveryStep, leaves_the_group_as_it_was_or_expired) {
    std::vector<ART> arts;
    int i = 0;
    for (const char* name : {"60154", "60171", "59848", "60181", "59904", "60191", "60222"}) {
        std::string text = read_file(std::string(WRENFELD_ARTICLES) + "/sci.space/" + name);
        // The first three articles are old and get the numbers 1 to 3; the four kept ones are 4 to
        // 7.
        arts.push_back({i++ < 3 ? NOW - 30 * DAY : NOW - DAY, text,
                        " " + header_value(text, "Subject:") + "\n"});
    }
    store("complang", arts);
    std::string old_history = "<old@x> 000000100 comp.lang.c 00000001  junk 00000001  \n";
    std::string new_history = "<new@x> 799999000 comp.lang.c 00000005  junk 00000001  \n";
    write_file(news.file("history"), old_history + new_history);
    auto before = snapshot();
    std::vector<ART> kept(arts.begin() + 3, arts.end());

    std::string trace = news.root() + "/trace";
    ASSERT_EQ(expire("14", "y", "trace=" + trace).code, 0);
    expect_holds("complang", 4, kept);
    // the step from which the rewrite counts: the record is in its file
    // (killed), or on the disk with its name (a power cut)
    std::vector<WRITE> steps = read_steps(trace);
    long long counts_from = 0;
    // Only the first sync of a .RWR file is taken, as counts_from is 0 until then.
    for (const WRITE& s : steps)
        if (!counts_from && s.step == "sync" && ends_with(s.path, ".RWR")) counts_from = s.number;
    ASSERT_GT(counts_from, 0);
    // A power cut can take a synced file whose name is not yet on the disk. If the record's sync
    // is step 9, a killed run counts from step 9 on, but a power cut leaves the old group up to
    // step 9 and the expired one from step 10 on.
    if (GetParam().power) counts_from++; // the sync of its directory
    EXPECT_EQ(steps[static_cast<size_t>(counts_from) - 1].step,
              GetParam().power ? "syncdir" : "sync");
    for (const WRITE& s : steps) {
        restore(before);
        TempDir journal;
        std::string faults = "step@" + std::to_string(s.number);
        if (GetParam().power) faults += ",power=" + journal.path();
        RUN_RESULT r = expire("14", "y", faults);
        std::string at = std::to_string(s.number) + " " + s.step + " " + s.path;
        // The exit code 128 + 9 stands for death by signal 9; it proves that the run really was
        // stopped at this step and did not get to its end.
        ASSERT_EQ(r.code, KILLED) << at << r.err;
        std::string history = read_file(news.file("history"));
        // Looked at before the recovery step, because the history has to be whole without any
        // help.
        EXPECT_TRUE(history == old_history + new_history || history == new_history) << at;
        recover_every_group(news);
        if (s.number < counts_from)
            expect_holds("complang", 1, arts);
        else
            expect_holds("complang", 4, kept);
        EXPECT_FALSE(leftovers("complang")) << at;
        // The same run once more must reach the same end from either state, and must leave the new
        // history even where the stop came before it was replaced.
        ASSERT_EQ(expire("14", "y").code, 0) << at;
        expect_holds("complang", 4, kept);
        EXPECT_EQ(read_file(news.file("history")), new_history) << at;
    }
}

// With the empty prefix the names begin with ExpireEveryStep and end in the name of the stop.
INSTANTIATE_TEST_SUITE_P(, ExpireEveryStep,
                         ::testing::Values(STOP{"killed", false}, STOP{"by_a_power_cut", true}),
                         [](const ::testing::TestParamInfo<STOP>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
