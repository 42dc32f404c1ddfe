// zadaror stopped at many moments of a run on the old half of the real
// feed: behind each step of a copy's store (its text, its index line, its
// number), of the first copy of a cross-posted article and of the batch's
// removal, at shares of its bytes, from outside after shares of its run
// time (killed, or by a power cut), or by a full disk. Every moment leaves
// groups that the readers take whole; once the recovery step has run,
// nothing but counted articles is in a text file; the next run to the end
// leaves every article of the half in each known group it names, with a
// whole history record for every cross-posted one, and an article twice
// only when it came in the batch that was stopped.
#include "crash_fixture.h"

namespace {

// The steps of one copy's store: its text's sync, its index line and the
// line's sync, its number and the number's sync. The copy is the k-th of
// the run (from 1).
STEP_PICK copy_step(int k, int which) {
    return [=](const std::vector<WRITE>& steps) -> long long {
        long long at = 1;
        for (int copy = 0; copy < k && at; copy++)
            at = step_after(steps, at + (copy ? 1 : 0), "sync", "/active");
        // back from the copy's number to the first sync of its files
        long long text_sync = 0;
        for (const WRITE& w : steps) {
            if (w.number >= at) break;
            if (w.step == "sync" && ends_with(w.path, "/active")) text_sync = 0;
            if (w.step == "sync" && !ends_with(w.path, "/active") && !text_sync)
                text_sync = w.number;
        }
        if (!at || !text_sync) return 0;
        long long index_write = step_after(steps, text_sync, "write", ".IDX");
        long long index_sync = step_after(steps, index_write, "sync", ".IDX");
        long long count = step_after(steps, index_sync, "write", "/active");
        const long long picks[] = {text_sync, index_write, index_sync, count, at};
        return picks[which];
    };
}

std::vector<MOMENT> moments() {
    const char* const steps[] = {"text_synced", "index_line_written", "index_synced",
                                 "number_written", "number_synced"};
    std::vector<MOMENT> list;
    // the first copy of the run, and a copy well into the second batch
    for (int k : {1, 130})
        for (int which = 0; which < 5; which++)
            add_step_moments(list, "copy_" + std::to_string(k) + "_" + steps[which],
                             copy_step(k, which));
    add_step_moments(list, "after_the_first_batch_removed",
                     [](const std::vector<WRITE>& s) { return step_after(s, 1, "remove"); });
    return with_common_moments(std::move(list));
}

class ZadarorStopped : public CrashNews, public ::testing::WithParamInterface<MOMENT> {
  protected:
    ZadarorStopped() { std::filesystem::create_directories(work()); }

    std::string work() const { return news.root() + "/work"; }

    void feed_zadaror() {
        for (const auto& e : std::filesystem::directory_iterator(feed_dir("zadaror")))
            std::filesystem::copy_file(e.path(),
                                       news.incoming() + "/" + e.path().filename().string());
    }

    RUN_RESULT zadaror(const std::string& faults = "", long micros = -1) const {
        return run_until(micros, "zadaror", {}, env(OLD_CLOCK, faults), "", work());
    }

    RUN_RESULT stopped(const MOMENT& m) {
        feed_zadaror();
        long run_time = 0;
        auto run = [&](const std::string& f, long us) { return zadaror(f, us); };
        std::vector<WRITE> steps = traced_steps(run, &run_time);
        restore(empty_files);
        std::filesystem::remove(work() + "/$$item");
        feed_zadaror();
        return stopped_run(m, run, steps, run_time);
    }
};

TEST_P(ZadarorStopped, next_run_stores_every_article_after) {
    const MOMENT& m = GetParam();
    expect_stopped(stopped(m), m, {1});
    expect_whole_after_stop();

    RUN_RESULT again = zadaror();
    ASSERT_EQ(again.code, 0) << again.out << again.err;
    EXPECT_TRUE(incoming().empty());
    EXPECT_EQ(describe(violations(RULES_WHOLE_TEXT)), "");
    EXPECT_EQ(missing_articles("old"), "");
    EXPECT_EQ(stored_twice(), "");
    EXPECT_FALSE(file_exists(work() + "/$$item"));
}

INSTANTIATE_TEST_SUITE_P(, ZadarorStopped, ::testing::ValuesIn(moments()), moment_name);

} // namespace
