// expire stopped at many moments of "expire 14" on a newsbase that karto
// filled from the real feed, its old half three weeks before its new half:
// killed behind each new file of a group and each group's new numbers, at
// shares of all the bytes it writes, and from outside after shares of its
// run time, or met by a disk that fills up at shares of the bytes. Every
// moment leaves each group as it was or as the whole run
// leaves it (between its new numbers and its new text, with the expired
// articles' text still in front of the first indexed one), or (between a
// group's trimmed index and its new numbers) in a state that grpheal gives
// back whole; the history is the old one or the new one. A run to the end then leaves every group
// by the store rules with every article the whole run keeps there exactly once.
#include "crash_fixture.h"

#include <chrono>

namespace {

constexpr const char KEYS[] = "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"; // a "y" for every group

// What a group holds: its articles by number, Message-ID and text.
struct HELD {
    int32_t number;
    std::string id, text;
    bool operator==(const HELD&) const = default;
};
using HOLDINGS = std::map<std::string, std::vector<HELD>>;

struct MOMENT {
    std::string name;
    enum { AT_WRITE, AT_BYTES, AT_TIME, DISK_FULL } how;
    std::string file; // AT_WRITE: the end of the path written ("compgrap.NEW", "history.new"),
                      // or a group's base name for the rewrite of its active entry
    bool active = false;
    int share = 0, of = 1;
};

void PrintTo(const MOMENT& m, std::ostream* os) {
    *os << m.name;
}

std::vector<MOMENT> moments() {
    std::vector<MOMENT> list;
    // the first group, one a cross-post fills, and the last
    for (const char* group : {"compgrap", "scturk", "junk"})
        for (const char* suffix : {".NEW", ".NDX", ".ODX"}) {
            std::string file = std::string(group) + suffix;
            std::string kind = suffix == std::string(".NEW")   ? "new_text"
                               : suffix == std::string(".NDX") ? "new_index"
                                                               : "trimmed_index";
            list.push_back({"after_the_" + kind + "_of_" + group, MOMENT::AT_WRITE, file});
        }
    // between each group's trimmed index and its numbers (the active entry
    // is written, not yet on disk); sci.astro has only new articles
    for (const GROUP_SPEC& g : crash_groups())
        if (g.file != "sciastro")
            list.push_back({"after_the_active_entry_of_" + g.file, MOMENT::AT_WRITE, g.file, true});
    list.push_back({"after_the_new_history", MOMENT::AT_WRITE, "history.new"});
    for (int share = 1; share < 20; share++)
        list.push_back({"after_" + std::to_string(share) + "_20ths_of_the_bytes", MOMENT::AT_BYTES,
                        "", false, share, 20});
    for (int share : {1, 3, 5, 7, 9})
        list.push_back({"from_outside_after_" + std::to_string(share) + "_10ths_of_the_run_time",
                        MOMENT::AT_TIME, "", false, share, 10});
    for (int share : {1, 3, 5, 7, 9})
        list.push_back({"by_a_disk_full_after_" + std::to_string(share) + "_10ths_of_the_bytes",
                        MOMENT::DISK_FULL, "", false, share, 10});
    return list;
}

class ExpireStopped : public CrashNews, public ::testing::WithParamInterface<MOMENT> {
  protected:
    // The newsbase of the feed: the old half stored at OLD_CLOCK, the new
    // half at NEW_CLOCK.
    void fill() {
        feed("old");
        ASSERT_EQ(karto("", OLD_CLOCK).code, 0);
        feed("new");
        ASSERT_EQ(karto("", NEW_CLOCK).code, 0);
        ASSERT_EQ(describe(violations(RULES_WHOLE_TEXT)), "");
        filled = snapshot();
        before = holdings();
    }

    RUN_RESULT expire(const std::string& faults = "", long microseconds = -1) const {
        return run_until(microseconds, "expire", {"14"}, env(EXPIRE_CLOCK, faults), KEYS);
    }

    HOLDINGS holdings() const {
        HOLDINGS held;
        for (const GROUP_ENTRY& g : active_groups(news.news())) {
            std::vector<HELD>& arts = held[g.file];
            for (const STORED_ARTICLE& a : indexed_articles(news.news(), g))
                arts.push_back({a.number, a.message_id, a.text});
        }
        return held;
    }

    // The whole run: what it leaves, and its writes (or its time).
    void whole_run() {
        auto start = std::chrono::steady_clock::now();
        writes = traced([&](const std::string& f) { return expire(f); });
        run_time = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
        expired = snapshot();
        after = holdings();
        ASSERT_EQ(describe(violations(RULES_WHOLE_TEXT)), "");
        restore(filled);
    }

    // kill@N for the moment; 0 when the run has no such write.
    long long kill_at(const MOMENT& m) const {
        if (m.how == MOMENT::AT_BYTES || m.how == MOMENT::DISK_FULL)
            return writes.back().end() * m.share / m.of;
        if (!m.active) {
            for (const WRITE& w : writes)
                if (ends_with(w.path, "/" + m.file)) return w.end();
            return 0;
        }
        // the active entries are written for the groups whose low number
        // moves, in the order of the active file
        size_t k = 0;
        for (const GROUP_ENTRY& g : active_groups(news.news())) {
            if (after.at(g.file).size() == before.at(g.file).size()) continue;
            if (g.file == m.file) break;
            k++;
        }
        for (const WRITE& w : writes)
            if (ends_with(w.path, "/active") && k-- == 0) return w.end();
        return 0;
    }

    // Mends with grpheal every group the kill left out of rule; each must
    // then keep the rules. Gives the groups mended.
    std::set<std::string> heal() {
        std::set<std::string> healed;
        for (const auto& [group, breaches] : violations()) {
            RUN_RESULT r = run_program("grpheal", {group}, env(EXPIRE_CLOCK));
            EXPECT_EQ(r.code, 0) << r.err;
            for (const GROUP_ENTRY& g : active_groups(news.news()))
                if (g.group == group) healed.insert(g.file);
        }
        // the text may still hold expired articles in front of the first
        // indexed one (stopped after the new numbers, before the new text);
        // the next run takes them out
        EXPECT_EQ(describe(violations()), "") << "after grpheal";
        return healed;
    }

    std::map<std::string, std::string> filled, expired;
    HOLDINGS before, after;
    std::vector<WRITE> writes;
    long run_time = 0;
};

bool contains_all(const std::vector<HELD>& all, const std::vector<HELD>& some) {
    return std::all_of(some.begin(), some.end(), [&](const HELD& h) {
        return std::find(all.begin(), all.end(), h) != all.end();
    });
}

TEST_P(ExpireStopped, leaves_whole_groups_and_the_next_run_keeps_each_new_article_once) {
    const MOMENT& m = GetParam();
    fill();
    whole_run();
    RUN_RESULT killed;
    if (m.how == MOMENT::AT_TIME) {
        killed = expire("", run_time * m.share / m.of);
        EXPECT_TRUE(killed.code == KILLED || killed.code == 0) << killed.code;
    } else if (m.how == MOMENT::DISK_FULL) {
        // "no room" goes on; a full disk under the active file stops the run
        killed = expire("full@" + std::to_string(kill_at(m)));
        EXPECT_TRUE(killed.code == 0 || killed.code == 1) << killed.out << killed.err;
    } else {
        long long at = kill_at(m);
        ASSERT_GT(at, 0) << "no such write in the run";
        killed = expire("kill@" + std::to_string(at));
        EXPECT_EQ(killed.code, KILLED) << killed.out << killed.err;
    }
    std::string history = read_file(news.file("history"));
    std::string old_history = filled.at(news.file("history"));
    std::string new_history = expired.at(news.file("history"));
    EXPECT_TRUE(history == old_history || history == new_history);

    std::set<std::string> healed = heal();
    if (m.active) {
        EXPECT_EQ(healed, std::set<std::string>{m.file});
    }
    HOLDINGS now = holdings();
    for (const auto& [file, arts] : now)
        EXPECT_TRUE(arts == before.at(file) || arts == after.at(file)) << file << " after the kill";

    RUN_RESULT again = expire();
    ASSERT_EQ(again.code, 0) << again.out << again.err;
    EXPECT_EQ(describe(violations(RULES_WHOLE_TEXT)), "");
    EXPECT_EQ(read_file(news.file("history")), new_history);
    for (const auto& [file, arts] : holdings()) {
        // a group grpheal mended got new time stamps, so its old articles stay
        if (healed.count(file)) {
            EXPECT_TRUE(contains_all(arts, after.at(file)) && contains_all(before.at(file), arts))
                << file;
        } else {
            EXPECT_TRUE(arts == after.at(file)) << file;
        }
    }
    for (const auto& e : std::filesystem::directory_iterator(news.news() + "/newsbase"))
        EXPECT_EQ(filled.count(e.path().string()), 1u) << "left behind: " << e.path();
    EXPECT_FALSE(file_exists(news.file("history.new")));
}

INSTANTIATE_TEST_SUITE_P(Crash, ExpireStopped, ::testing::ValuesIn(moments()),
                         [](const ::testing::TestParamInfo<MOMENT>& info) {
                             return info.param.name;
                         });

} // namespace
