// A run that cannot write or is stopped half-way: every group stays
// readable with its articles and numbers, and the history never goes.
#include "expire_fixture.h"

namespace {

constexpr int KILLED = 128 + 9;

class ExpireFaults : public ExpireTest {
  protected:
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
    size_t std_kept = std_new.text.size() + 9;
    const char* cases[] = {"short=complang.NEW@20000", "short=complang.NDX@100",
                           "short=complang.ODX@100", "short=complang.NEW@0"};
    for (const char* faults : cases) {
        restore(before);
        RUN_RESULT r = expire("14", "yy", faults);
        EXPECT_EQ(r.code, 0) << faults;
        EXPECT_EQ(r.err.substr(r.err.find("expire:")), "expire: no room to expire comp.lang.c\n")
            << faults;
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

// The run is killed once it has written n bytes, for n all along the way.
// Before the numbers move the group is as it was; after them it is the
// expired group; the one moment between the trimmed index and the numbers
// is told by the reader's number check and mended by grpheal, and a later
// run finishes the job. The history is always there, old or new.
TEST_F(ExpireFaults, a_run_killed_at_any_write_leaves_the_group_readable) {
    std::vector<ART> arts;
    int i = 0;
    for (const char* name : {"60154", "60171", "59848", "60181", "59904", "60191", "60222"}) {
        std::string text = read_file(std::string(WRENFELD_ARTICLES) + "/sci.space/" + name);
        arts.push_back({i++ < 3 ? NOW - 30 * DAY : NOW - DAY, text,
                        " " + header_value(text, "Subject:") + "\n"});
    }
    store("complang", arts);
    std::string old_history = "<old@x> 000000100 comp.lang.c 00000001  junk 00000001  \n";
    std::string new_history = "<new@x> 799999000 comp.lang.c 00000005  junk 00000001  \n";
    write_file(news.file("history"), old_history + new_history);
    auto before = snapshot();
    std::vector<ART> kept(arts.begin() + 3, arts.end());

    ASSERT_EQ(expire("14", "y").code, 0);
    expect_holds("complang", 4, kept);
    // the new text, its index, and the old index lines of the kept articles
    std::string old_index = before.at(news.index("complang"));
    size_t fourth_line = 0;
    for (int line = 0; line < 3; line++) fourth_line = old_index.find('\n', fourth_line) + 1;
    size_t group_bytes = read_file(news.text("complang")).size() +
                         read_file(news.index("complang")).size() + old_index.size() - fourth_line;
    size_t active_end = group_bytes + 17, all = active_end + new_history.size();

    std::vector<size_t> points = {1, 100, 4096, group_bytes / 2, group_bytes - 1, group_bytes};
    for (size_t n = group_bytes + 1; n <= active_end + 1; n += 4) points.push_back(n);
    points.insert(points.end(), {active_end, active_end + 1, all - 1, all, all + 1});
    for (size_t n : points) {
        restore(before);
        RUN_RESULT r = expire("14", "y", "kill@" + std::to_string(n));
        EXPECT_EQ(r.code, n <= all ? KILLED : 0) << n;
        std::string history = read_file(news.file("history"));
        EXPECT_EQ(history, n <= all ? old_history + new_history : new_history) << n;
        GROUP_VIEW v = view("complang");
        if (n <= group_bytes) {
            expect_holds("complang", 1, arts);
        } else if (n <= active_end) {
            EXPECT_FALSE(v.readable) << n;
            EXPECT_NE(v.fault.find("numbered 4 where 1 belongs"), std::string::npos) << v.fault;
            RUN_RESULT heal = run_program("grpheal", {"comp.lang.c"}, env());
            ASSERT_EQ(heal.code, 0) << heal.err;
            expect_holds("complang", 1, arts);
            continue;
        } else {
            expect_holds("complang", 4, kept);
        }
        ASSERT_EQ(expire("14", "y").code, 0) << n;
        expect_holds("complang", 4, kept);
        EXPECT_FALSE(leftovers("complang")) << n;
    }
}

} // namespace

// Stopped between its two renames (nothing is written between them, so
// only a stop from outside lands there), a run leaves the group's new text
// with the trimmed old index and the new index beside it. The next run
// puts the new index in place before it looks at the group, taking along
// the lines of articles stored in between, instead of copying articles
// from the offsets of the old text.
TEST_F(ExpireFaults, a_rewrite_stopped_between_its_renames_is_finished_by_the_next_run) {
    fill();
    auto before = snapshot();
    ASSERT_EQ(expire("14", "yy").code, 0);
    auto after = snapshot();
    std::vector<ART> kept(c_arts.begin() + 5, c_arts.end());
    std::string old_index = before.at(news.index("complang"));
    size_t sixth_line = 0;
    for (int line = 0; line < 5; line++) sixth_line = old_index.find('\n', sixth_line) + 1;
    ART later = new_article("stored in between");
    group_of("complang").lo = 5; // the numbers the run left
    group_of("compstd").lo = 1;

    // nothing stored since; an article stored since; the same, and an
    // earlier try of the next run stopped half-way through its line
    for (int since : {0, 1, 2}) {
        restore(after);
        group_of("complang").hi = 10;
        write_file(news.index("complang"), old_index.substr(sixth_line)); // the trimmed index
        std::string new_index = after.at(news.index("complang"));
        std::vector<ART> expected = kept;
        if (since > 0) {
            store("complang", {later}); // an unpacker appends to text and trimmed index
            expected.push_back(later);
        }
        if (since > 1) // the first bytes of the line of the later article
            new_index +=
                read_file(news.index("complang")).substr(old_index.size() - sixth_line, 20);
        write_file(news.text("complang") + ".NDX", new_index);
        RUN_RESULT r = expire("14", "yy");
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.err.find("expire: finished the rewrite of comp.lang.c that a stopped run "
                             "left half-done\n"),
                  std::string::npos)
            << r.err;
        expect_holds("complang", 6, expected);
        EXPECT_FALSE(leftovers("complang"));
    }
}
