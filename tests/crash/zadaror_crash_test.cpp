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
            for (bool power : {false, true})
                list.push_back({std::string(power ? "power_cut_" : "") + "copy_" +
                                    std::to_string(k) + "_" + steps[which],
                                MOMENT::AT_STEP, copy_step(k, which), 0, 1, power});
    for (bool power : {false, true})
        list.push_back({std::string(power ? "power_cut_" : "") + "after_the_first_batch_removed",
                        MOMENT::AT_STEP,
                        [](const std::vector<WRITE>& s) { return step_after(s, 1, "remove"); }, 0,
                        1, power});
    std::vector<MOMENT> common = common_moments();
    list.insert(list.end(), common.begin(), common.end());
    return list;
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

    // Articles of the half stored more than once: more than twice, or of
    // more than one batch (a folder pair).
    std::string stored_twice() const {
        std::map<std::string, std::string> folder_of;
        std::istringstream list(read_file(feed_dir("old") + ".list"));
        for (std::string file; std::getline(list, file);)
            folder_of[header_value(read_file(file), "Message-ID:")] =
                std::filesystem::path(file).parent_path().filename();
        const std::map<std::string, std::string> pair_of = {
            {"rec.autos", "comp.graphics"},
            {"sci.crypt", "rec.motorcycles"},
            {"talk.politics.guns", "sci.space"},
            {"talk.politics.misc", "talk.politics.mideast"}};
        std::set<std::string> batches;
        std::string faults;
        for (const GROUP_ENTRY& g : active_groups(news.news())) {
            std::map<std::string, int> count;
            for (const STORED_ARTICLE& a : indexed_articles(news.news(), g)) count[a.message_id]++;
            for (const auto& [id, n] : count) {
                if (n == 1) continue;
                if (n > 2) faults += id + " " + std::to_string(n) + " times in " + g.group + "\n";
                std::string folder = folder_of[id];
                batches.insert(pair_of.count(folder) ? pair_of.at(folder) : folder);
            }
        }
        if (batches.size() > 1)
            faults += std::to_string(batches.size()) + " batches stored twice\n";
        return faults;
    }
};

TEST_P(ZadarorStopped, next_run_stores_every_article_after) {
    const MOMENT& m = GetParam();
    RUN_RESULT killed = stopped(m);
    if (m.how == MOMENT::AT_TIME) {
        EXPECT_TRUE(killed.code == KILLED || killed.code == 0) << killed.code << killed.err;
    } else if (m.how == MOMENT::DISK_FULL) {
        EXPECT_EQ(killed.code, 1) << killed.out << killed.err;
    } else {
        EXPECT_EQ(killed.code, KILLED) << killed.out << killed.err;
    }
    EXPECT_EQ(describe(violations(RULES_UNCOUNTED_TAIL)), "") << "after the stop";
    recover_every_group(news);
    EXPECT_EQ(describe(violations(RULES_WHOLE_TEXT)), "") << "after the recovery step";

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
