// karto stopped at many moments of a run on a real feed (see
// stop_moments.h). Every moment leaves groups that the readers take whole;
// the next run, to the end, leaves exactly what one undisturbed run leaves:
// every group's text and index, the active file and the history, byte for
// byte (every article of the feed once in each known group it names, or in
// "junk", and a whole history record for every cross-posted one).
#include "stop_moments.h"

namespace {

std::vector<MOMENT> karto_moments() {
    std::vector<MOMENT> list;
    // the first batch (fresh groups), the second (its LZW data behind a
    // "#! czadaror" line), the first of the new half, and the last
    add_write_moments(list, {1, 2, 5, 8});
    // each batch renames its record three times: as it begins, at its
    // commit, and at rest
    std::vector<int> renames;
    for (int k = 1; k <= 3 * 8; k++) renames.push_back(k);
    add_rename_moments(list, renames);
    add_share_moments(list);
    return list;
}

class KartoStopped : public Stopped {
  protected:
    KartoStopped() : Stopped("karto") {}
};

TEST_P(KartoStopped, a_rerun_ends_as_one_whole_run) {
    // its own stops, or the library's (the active file, the history)
    check_stop_and_rerun({255, 1});
    EXPECT_EQ(missing_articles(), "");
    EXPECT_EQ(history_faults(), "");
}

INSTANTIATE_TEST_SUITE_P(, KartoStopped, ::testing::ValuesIn(karto_moments()), moment_name);

TEST_F(CrashNews, the_feed_has_what_the_crash_tests_need) {
    feed();
    EXPECT_EQ(incoming().size(), 8u);
    ASSERT_EQ(karto().code, 0);
    EXPECT_EQ(describe(violations(RULES_WHOLE_TEXT)), "");
    EXPECT_EQ(missing_articles(), "");
    EXPECT_EQ(history_faults(), "");
    // more groups than karto keeps open, cross-posts, and articles in junk
    std::vector<GROUP_ENTRY> groups = active_groups(news.news());
    EXPECT_GT(groups.size(), 8u);
    for (const GROUP_ENTRY& g : groups) EXPECT_GT(g.hi, 0) << g.group;
    EXPECT_GE(feed_articles().size(), 320u);
}

} // namespace
