// karto stopped at many moments of a run on a real feed: killed at the
// first and the last write of each kind of file in a batch, at shares of
// all the bytes it writes, and from outside after shares of its run time,
// or stopped by a disk that fills up at shares of the bytes. Every moment
// leaves groups that the readers take whole; the next run, to the
// end, leaves every group by the store rules with nothing but its indexed
// articles in its text file, and every article of the feed in each known
// group it names (or in "junk"), with a whole history record for every
// cross-posted one.
#include "crash_fixture.h"

#include <chrono>

namespace {

enum class KIND { BATCH, WORK_COPY, TEXT, INDEX, ACTIVE, HISTORY, OTHER };

KIND kind_of(const std::string& path) {
    if (ends_with(path, "/$zadaror.z")) return KIND::WORK_COPY;
    if (ends_with(path, "/active")) return KIND::ACTIVE;
    if (ends_with(path, "/history")) return KIND::HISTORY;
    if (path.find("/newsbase/") == std::string::npos) return KIND::OTHER;
    return ends_with(path, ".IDX") ? KIND::INDEX : KIND::TEXT;
}

// The writes of each batch: a batch begins with the writes of its work copy.
std::vector<std::vector<WRITE>> by_batch(const std::vector<WRITE>& writes) {
    std::vector<std::vector<WRITE>> batches;
    bool in_copy = false;
    for (const WRITE& w : writes) {
        bool copy = kind_of(w.path) == KIND::WORK_COPY;
        if (copy && !in_copy) batches.emplace_back();
        in_copy = copy;
        if (!batches.empty()) batches.back().push_back(w);
    }
    return batches;
}

struct MOMENT {
    std::string name;
    enum { AT_WRITE, AT_BYTES, AT_TIME, DISK_FULL } how;
    KIND kind = KIND::BATCH; // AT_WRITE: the first or last write of this kind in the batch
    int batch = 0;           // from 1
    bool last = false;
    int share = 0, of = 1; // share / of of the bytes (AT_BYTES, DISK_FULL) or of the run time
};

void PrintTo(const MOMENT& m, std::ostream* os) {
    *os << m.name;
}

// kill@N for a moment given by the writes: the run stops right behind
// that write. 0 when the run has no such write.
long long kill_at(const MOMENT& m, const std::vector<WRITE>& writes) {
    if (m.how == MOMENT::AT_BYTES || m.how == MOMENT::DISK_FULL)
        return writes.back().end() * m.share / m.of;
    std::vector<std::vector<WRITE>> batches = by_batch(writes);
    if (m.batch > static_cast<int>(batches.size())) return 0;
    const std::vector<WRITE>& batch = batches[static_cast<size_t>(m.batch - 1)];
    long long at = 0;
    for (const WRITE& w : batch) {
        if (m.kind != KIND::BATCH && kind_of(w.path) != m.kind) continue;
        at = w.end();
        if (!m.last) break;
    }
    return at;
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
        std::string of = "_write_of_batch_" + std::to_string(batch);
        for (const NAMED& k : kinds) {
            list.push_back({"after_first_" + std::string(k.name) + of, MOMENT::AT_WRITE, k.kind,
                            batch, false});
            list.push_back(
                {"after_last_" + std::string(k.name) + of, MOMENT::AT_WRITE, k.kind, batch, true});
        }
        list.push_back({"after_last" + of, MOMENT::AT_WRITE, KIND::BATCH, batch, true});
    }
    for (int share = 1; share < 20; share++)
        list.push_back({"after_" + std::to_string(share) + "_20ths_of_the_bytes", MOMENT::AT_BYTES,
                        KIND::BATCH, 0, false, share, 20});
    for (int share : {1, 3, 5, 7, 9})
        list.push_back({"killed_at_" + std::to_string(share) + "_10ths_of_the_run", MOMENT::AT_TIME,
                        KIND::BATCH, 0, false, share, 10});
    for (int share : {1, 3, 5, 7, 9})
        list.push_back({"disk_full_at_" + std::to_string(share) + "_10ths_of_the_bytes",
                        MOMENT::DISK_FULL, KIND::BATCH, 0, false, share, 10});
    return list;
}

class KartoStopped : public CrashNews, public ::testing::WithParamInterface<MOMENT> {
  protected:
    // Runs karto on the whole feed once to the end and gives its time in
    // microseconds; the newsbase is empty again afterwards.
    long whole_run_time() {
        feed();
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(karto().code, 0);
        auto took = std::chrono::steady_clock::now() - start;
        restore(empty_files);
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(took).count());
    }

    // The killed run of the moment, on the whole feed.
    RUN_RESULT killed_run(const MOMENT& m) {
        if (m.how == MOMENT::AT_TIME) {
            long micros = whole_run_time() * m.share / m.of;
            feed();
            return karto("", OLD_CLOCK, micros);
        }
        feed();
        std::vector<WRITE> writes = traced([&](const std::string& f) { return karto(f); });
        restore(empty_files);
        long long at = writes.empty() ? 0 : kill_at(m, writes);
        EXPECT_GT(at, 0) << "no such write in the run";
        feed();
        return karto((m.how == MOMENT::DISK_FULL ? "full@" : "kill@") + std::to_string(at));
    }
};

TEST_P(KartoStopped, leaves_readable_groups_and_a_rerun_stores_all) {
    const MOMENT& m = GetParam();
    RUN_RESULT killed = killed_run(m);
    if (m.how == MOMENT::AT_TIME) {
        EXPECT_TRUE(killed.code == KILLED || killed.code == 0) << killed.code << killed.out;
    } else if (m.how == MOMENT::DISK_FULL) {
        // its own stops, or the library's (the active file, the history)
        EXPECT_TRUE(killed.code == 255 || killed.code == 1) << killed.out << killed.err;
    } else {
        EXPECT_EQ(killed.code, KILLED) << killed.out << killed.err;
    }
    EXPECT_EQ(describe(violations(RULES_UNCOUNTED_TAIL)), "") << "after the kill";

    RUN_RESULT again = karto();
    ASSERT_EQ(again.code, 0) << again.out << again.err;
    EXPECT_TRUE(incoming().empty());
    EXPECT_EQ(describe(violations(RULES_WHOLE_TEXT)), "");
    EXPECT_EQ(missing_articles(), "");
    EXPECT_EQ(history_faults(), "");
    EXPECT_FALSE(file_exists(news.root() + "/$$item"));
}

INSTANTIATE_TEST_SUITE_P(, KartoStopped, ::testing::ValuesIn(moments()),
                         [](const ::testing::TestParamInfo<MOMENT>& info) {
                             return info.param.name;
                         });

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
