// karto stopped at many moments of a run on a real feed: behind the first
// and the last write of each kind of file in a batch, behind each step of
// the commit that makes a batch count, at shares of all the bytes it
// writes, and from outside after shares of its run time (killed, or by a
// power cut that takes what was not on the disk), or by a disk that fills
// up. Every moment leaves groups that the readers take whole; once the
// recovery step has run, nothing but counted articles is left in a text
// file; the next run, to the end, leaves every group by the store rules,
// every article of the feed in each known group it names (or in "junk"),
// with a whole history record for every cross-posted one, and an article
// twice only when it came in the batch that was stopped after its commit.
#include "crash_fixture.h"

namespace {

enum class KIND { BATCH, WORK_COPY, TEXT, INDEX, ACTIVE, HISTORY, OTHER };

KIND kind_of(const std::string& path) {
    if (ends_with(path, "/$zadaror.z")) return KIND::WORK_COPY;
    if (ends_with(path, "/active")) return KIND::ACTIVE;
    if (ends_with(path, "/history")) return KIND::HISTORY;
    if (path.find("/newsbase/") == std::string::npos) return KIND::OTHER;
    return ends_with(path, ".IDX") ? KIND::INDEX : KIND::TEXT;
}

// The steps of each batch: a batch begins with the writes of its work copy.
std::vector<std::vector<WRITE>> by_batch(const std::vector<WRITE>& steps) {
    std::vector<std::vector<WRITE>> batches;
    bool in_copy = false;
    for (const WRITE& w : steps) {
        bool copy = w.step == "write" && kind_of(w.path) == KIND::WORK_COPY;
        if (copy && !in_copy) batches.emplace_back();
        in_copy = copy;
        if (!batches.empty()) batches.back().push_back(w);
    }
    return batches;
}

// The first or last write of a kind of file in batch (from 1); all writes
// count for KIND::BATCH.
STEP_PICK write_in_batch(int batch, KIND kind, bool last) {
    return [=](const std::vector<WRITE>& steps) -> long long {
        std::vector<std::vector<WRITE>> batches = by_batch(steps);
        if (batch > static_cast<int>(batches.size())) return 0;
        long long at = 0;
        for (const WRITE& w : batches[static_cast<size_t>(batch - 1)]) {
            if (w.step != "write" || (kind != KIND::BATCH && kind_of(w.path) != kind)) continue;
            at = w.number;
            if (!last) break;
        }
        return at;
    };
}

// A step of the commit at the end of batch: the first and the last sync
// of its files, the write and the sync of its numbers, the removal of the
// batch and the sync of its directory.
STEP_PICK commit_step(int batch, int which) {
    return [=](const std::vector<WRITE>& steps) -> long long {
        std::vector<std::vector<WRITE>> batches = by_batch(steps);
        if (batch > static_cast<int>(batches.size())) return 0;
        const std::vector<WRITE>& b = batches[static_cast<size_t>(batch - 1)];
        long long active = 0, first_sync = 0, last_sync = 0;
        for (const WRITE& w : b) {
            if (w.step == "write" && kind_of(w.path) == KIND::ACTIVE) active = w.number;
            if (w.step == "sync" && !active && !first_sync) first_sync = w.number;
            if (w.step == "sync" && !active) last_sync = w.number;
        }
        long long from = b.front().number;
        long long first_active = step_after(steps, first_sync, "write", "/active");
        long long synced = step_after(steps, first_active, "sync", "/active");
        long long removed = step_after(steps, synced, "remove", "");
        switch (which) {
        case 0:
            return first_sync;
        case 1:
            return last_sync;
        case 2:
            return first_active;
        case 3:
            return synced;
        case 4:
            return removed;
        default:
            return from ? step_after(steps, removed, "syncdir", "") : 0;
        }
    };
}

std::vector<MOMENT> moments() {
    std::vector<MOMENT> list;
    struct NAMED {
        KIND kind;
        const char* name;
    };
    const NAMED kinds[] = {{KIND::WORK_COPY, "work_copy"},
                           {KIND::TEXT, "text"},
                           {KIND::INDEX, "index"},
                           {KIND::ACTIVE, "active"},
                           {KIND::HISTORY, "history"}};
    // the first batch (fresh groups), the second (its LZW data behind a
    // "#! czadaror" line), the first of the new half, and the last
    for (int batch : {1, 2, 5, 8}) {
        std::string of = "_write_b" + std::to_string(batch);
        for (bool power : {false, true}) {
            if (power && batch != 5) continue;
            std::string cut = power ? "power_cut_" : "";
            for (const NAMED& k : kinds)
                for (bool last : {false, true})
                    list.push_back({cut + (last ? "last_" : "first_") + k.name + of,
                                    MOMENT::AT_STEP, write_in_batch(batch, k.kind, last), 0, 1,
                                    power});
            list.push_back({cut + "last" + of, MOMENT::AT_STEP,
                            write_in_batch(batch, KIND::BATCH, true), 0, 1, power});
        }
    }
    const char* const commit_steps[] = {"first_file_synced",   "last_file_synced",
                                        "first_count_written", "counts_synced",
                                        "batch_removed",       "removal_synced"};
    for (int batch : {1, 5})
        for (int which = 0; which < 6; which++)
            add_step_moments(list, "commit_b" + std::to_string(batch) + "_" + commit_steps[which],
                             commit_step(batch, which));
    return with_common_moments(std::move(list));
}

class KartoStopped : public CrashNews, public ::testing::WithParamInterface<MOMENT> {
  protected:
    RUN_RESULT run(const std::string& faults, long micros) {
        return karto(faults, OLD_CLOCK, micros);
    }

    // The stopped run of the moment, on the whole feed.
    RUN_RESULT stopped(const MOMENT& m) {
        feed();
        long run_time = 0;
        std::vector<WRITE> steps =
            traced_steps([&](const std::string& f, long us) { return run(f, us); }, &run_time);
        restore(empty_files);
        feed();
        return stopped_run(
            m, [&](const std::string& f, long us) { return run(f, us); }, steps, run_time);
    }
};

TEST_P(KartoStopped, leaves_readable_groups_and_a_rerun_stores_all) {
    const MOMENT& m = GetParam();
    // a full disk: its own stops, or the library's (the active file, the history)
    expect_stopped(stopped(m), m, {255, 1});
    expect_whole_after_stop();

    RUN_RESULT again = karto();
    ASSERT_EQ(again.code, 0) << again.out << again.err;
    EXPECT_TRUE(incoming().empty());
    EXPECT_EQ(describe(violations(RULES_WHOLE_TEXT)), "");
    EXPECT_EQ(missing_articles(), "");
    EXPECT_EQ(history_faults(), "");
    EXPECT_EQ(stored_twice(), "");
    EXPECT_FALSE(file_exists(news.root() + "/$$item"));
}

INSTANTIATE_TEST_SUITE_P(, KartoStopped, ::testing::ValuesIn(moments()), moment_name);

TEST_F(CrashNews, the_feed_has_what_the_crash_tests_need) {
    feed();
    EXPECT_EQ(incoming().size(), 8u);
    ASSERT_EQ(karto().code, 0);
    EXPECT_EQ(describe(violations(RULES_WHOLE_TEXT)), "");
    EXPECT_EQ(missing_articles(), "");
    EXPECT_EQ(history_faults(), "");
    // cross-posts to many groups, and articles in junk (more groups than
    // karto keeps open: KartoManyGroups in tests/karto)
    std::vector<GROUP_ENTRY> groups = active_groups(news.news());
    EXPECT_GT(groups.size(), 8u);
    for (const GROUP_ENTRY& g : groups) EXPECT_GT(g.hi, 0) << g.group;
    EXPECT_GE(feed_articles().size(), 320u);
}

} // namespace
