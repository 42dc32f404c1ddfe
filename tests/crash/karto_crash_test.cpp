// karto stopped at many moments of a run on a real feed (see
// stop_moments.h), killed and by power cuts. Every moment leaves groups
// that the readers take whole, and nothing uncounted in a text file once
// the recovery step has run;
// the next run, to the end, leaves exactly what one undisturbed run leaves:
// every group's text and index, the active file and the history, byte for
// byte (every article of the feed once in each known group it names, or in
// "junk", and a whole history record for every cross-posted one).
#include "stop_moments.h"

namespace {

// A step of the commit that ends batch (from 1): the first and the last
// sync of its files before the progress record of the commit, the record synced, named
// (its directory synced), the first count written, the counts synced, the
// batch removed and the removal synced.
STEP_PICK commit_step(int batch, int which) {
    return [=](const std::vector<WRITE>& steps) -> long long {
        std::vector<std::vector<WRITE>> batches = by_batch(steps);
        if (batch > static_cast<int>(batches.size())) return 0;
        long long first_sync = 0, last_sync = 0, record = 0;
        for (const WRITE& w : batches[static_cast<size_t>(batch - 1)]) {
            if (w.step != "sync" || record || kind_of(w.path) == KIND::ACTIVE) continue;
            if (ends_with(w.path, ".progress.new")) { // the record as the batch begins comes first
                if (first_sync) record = w.number;
                continue;
            }
            if (!first_sync) first_sync = w.number;
            last_sync = w.number;
        }
        long long removed = 0; // the batch itself (not its record, which begins with a dot)
        for (const WRITE& w : batches[static_cast<size_t>(batch - 1)])
            if (!removed && w.step == "remove" && w.path.find("/incoming/.") == std::string::npos &&
                w.path.find("/incoming/") != std::string::npos)
                removed = w.number;
        long long named = step_after(steps, record, "syncdir");
        long long counted = step_after(steps, named, "write", "/active");
        long long synced = step_after(steps, counted, "sync", "/active");
        const long long picks[] = {
            first_sync, last_sync, record,  named,
            counted,    synced,    removed, step_after(steps, removed, "syncdir")};
        return picks[which];
    };
}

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
    // the same by a power cut: the writes of batch 5, every rename, and
    // shares of the bytes and the time
    std::vector<MOMENT> cut;
    for (const MOMENT& m : list)
        if ((m.how == MOMENT::AT_WRITE && m.batch == 5) || m.how == MOMENT::AT_RENAME ||
            (m.how == MOMENT::AT_BYTES && m.share % 5 == 2) || m.how == MOMENT::AT_TIME)
            cut.push_back(m);
    add_power_cuts(list, cut);
    const char* const commit_steps[] = {"first_file_synced", "last_file_synced", "record_synced",
                                        "record_named",      "first_count",      "counts_synced",
                                        "batch_removed",     "removal_synced"};
    for (int batch : {1, 5})
        for (int which = 0; which < 8; which++)
            add_step_moments(list, "commit_b" + std::to_string(batch) + "_" + commit_steps[which],
                             commit_step(batch, which));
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
