// grpheal stopped behind each step of its rebuild of a group that karto
// filled from the real feed, at shares of its bytes, from outside (killed,
// or by a power cut) and by a full disk: once the recovery step has run,
// the group has its old index and numbers or the rebuilt ones, whole, and
// the next run leaves exactly what one undisturbed run leaves.
#include "crash_fixture.h"

namespace {

// The steps of the rebuild: the first and the last write of the new index,
// then every step behind them (its sync, the record, the rename, the
// numbers, the record's removal, and the syncs of the directory).
std::vector<long long> rebuild_steps(const std::vector<WRITE>& steps) {
    std::vector<long long> picked;
    long long last_index_write = 0;
    for (const WRITE& w : steps)
        if (w.step == "write" && ends_with(w.path, ".$$$")) {
            if (!last_index_write) picked.push_back(w.number);
            last_index_write = w.number;
        }
    picked.push_back(last_index_write);
    for (const WRITE& w : steps)
        if (w.number > last_index_write) picked.push_back(w.number);
    return picked;
}

std::vector<STOP> stops() {
    std::vector<STOP> list;
    for (size_t k = 0; k < 12; k++)
        add_step_stops(list, "rebuild_step_" + std::to_string(k + 1),
                       [k](const std::vector<WRITE>& steps) -> long long {
                           std::vector<long long> picked = rebuild_steps(steps);
                           return k < picked.size() ? picked[k] : 0;
                       });
    return with_common_stops(std::move(list));
}

class GrphealStopped : public CrashNews, public ::testing::WithParamInterface<STOP> {
  protected:
    RUN_RESULT grpheal(const std::string& faults = "", long micros = -1) const {
        return run_until(micros, "grpheal", {"sci.space"}, env(NEW_CLOCK, faults));
    }
};

TEST_P(GrphealStopped, leaves_the_old_or_the_rebuilt_group_after) {
    const STOP& m = GetParam();
    feed("old");
    ASSERT_EQ(karto().code, 0);
    auto before = snapshot();
    long run_time = 0;
    auto run = [&](const std::string& f, long us) { return grpheal(f, us); };
    std::vector<WRITE> steps = traced_steps(run, &run_time);
    auto after = snapshot();
    restore(before);
    RUN_RESULT stopped = stop_run(m, run, steps, run_time);
    if (m.how == STOP::AT_STEP || m.how == STOP::AT_BYTES) {
        EXPECT_EQ(stopped.code, KILLED) << stopped.err;
    }
    recover_every_group(news);
    EXPECT_EQ(describe(violations(RULES_WHOLE_TEXT)), "") << "after the recovery step";
    auto now = snapshot();
    EXPECT_TRUE(now == before || now == after) << "neither the old group nor the rebuilt one";
    for (const auto& e : std::filesystem::directory_iterator(news.news() + "/newsbase"))
        EXPECT_EQ(before.count(e.path().string()), 1u) << "left behind: " << e.path();
    ASSERT_EQ(grpheal().code, 0);
    EXPECT_TRUE(snapshot() == after);
}

INSTANTIATE_TEST_SUITE_P(, GrphealStopped, ::testing::ValuesIn(stops()), stop_name);

} // namespace
