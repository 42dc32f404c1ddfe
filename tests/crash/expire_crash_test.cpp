// expire stopped at many moments of "expire 14" on a newsbase that karto
// filled from the real feed, its old half three weeks before its new half:
// behind each step of a group's rewrite and of the history's, at shares of
// all the bytes it writes, from outside after shares of its run time
// (killed, or by a power cut that takes what was not on the disk), and by
// a disk that fills up. Once the next program that touches a group has run
// the recovery step, every group is whole, holding what it held before or
// what the whole run leaves, with nothing else in its text; the history is
// the old one or the new one. The next run then leaves exactly what one
// undisturbed run leaves.
#include "crash_fixture.h"

namespace {

constexpr const char KEYS[] = "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"; // a "y" for every group

// What a group holds: its articles by number, Message-ID and text.
struct HELD {
    int32_t number;
    std::string id, text;
    bool operator==(const HELD&) const = default;
};
using HOLDINGS = std::map<std::string, std::vector<HELD>>;

// The steps of a group's rewrite, from its first write of the new text to
// the sync that makes the record's removal last.
struct REWRITE_STEP {
    const char* name;
    const char* kind;
    const char* file; // behind the group's base name; "active", or "" for any
};
const REWRITE_STEP REWRITE_STEPS[] = {
    {"1_copying", "write", ".NEW"},          {"2_new_text_synced", "sync", ".NEW"},
    {"3_new_index_synced", "sync", ".NDX"},  {"4_record_written", "write", ".RWR"},
    {"5_record_synced", "sync", ".RWR"},     {"6_record_named", "syncdir", ""},
    {"7_index_renamed", "rename", ".IDX"},   {"8_text_renamed", "rename", "<text>"},
    {"9_renames_named", "syncdir", ""},      {"10_numbers_written", "write", "active"},
    {"11_numbers_synced", "sync", "active"}, {"12_record_removed", "remove", ".RWR"},
    {"13_removal_named", "syncdir", ""},
};

// The step of the group's rewrite: the steps are found one behind the
// other, from the first write of its new text on.
STEP_PICK in_rewrite_of(const std::string& group, size_t which) {
    return [group, which](const std::vector<WRITE>& steps) -> long long {
        long long at = 1;
        for (size_t i = 0; i <= which && at; i++) {
            std::string file = REWRITE_STEPS[i].file;
            std::string tail = file == "active"   ? "/active"
                               : file == "<text>" ? "/" + group
                               : file.empty()     ? ""
                                                  : "/" + group + file;
            at = step_after(steps, i == 0 ? at : at + 1, REWRITE_STEPS[i].kind, tail);
        }
        return at;
    };
}

std::vector<STOP> stops() {
    std::vector<STOP> list;
    // the first group, one a cross-post fills, and the last
    for (const char* group : {"compgrap", "scturk", "junk"})
        for (size_t k = 0; k < std::size(REWRITE_STEPS); k++)
            add_step_stops(list, std::string(group) + "_" + REWRITE_STEPS[k].name,
                           in_rewrite_of(group, k));
    const REWRITE_STEP history_steps[] = {{"copying", "write", "/history.new"},
                                          {"synced", "sync", "/history.new"},
                                          {"renamed", "rename", "/history"},
                                          {"named", "syncdir", ""}};
    for (const REWRITE_STEP& step : history_steps)
        add_step_stops(list, std::string("history_") + step.name,
                       [step](const std::vector<WRITE>& steps) {
                           long long from = step_after(steps, 1, "write", "/history.new");
                           return from ? step_after(steps, from, step.kind, step.file) : 0;
                       });
    return with_common_stops(std::move(list));
}

class ExpireStopped : public CrashNews, public ::testing::WithParamInterface<STOP> {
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

    // The whole run: what it leaves, and its steps and its time.
    void whole_run() {
        steps = traced_steps([&](const std::string& f, long) { return expire(f); }, &run_time);
        expired = snapshot();
        after = holdings();
        ASSERT_EQ(describe(violations(RULES_WHOLE_TEXT)), "");
        restore(filled);
    }

    std::map<std::string, std::string> filled, expired;
    HOLDINGS before, after;
    std::vector<WRITE> steps;
    long run_time = 0;
};

TEST_P(ExpireStopped, ends_as_one_whole_run_after) {
    const STOP& m = GetParam();
    fill();
    whole_run();
    RUN_RESULT stopped = stop_run(
        m, [&](const std::string& f, long micros) { return expire(f, micros); }, steps, run_time);
    if (m.how == STOP::AT_TIME) {
        EXPECT_TRUE(stopped.code == KILLED || stopped.code == 0) << stopped.code;
    } else if (m.how == STOP::DISK_FULL) { // "no room" goes on; one under the active file stops
        EXPECT_TRUE(stopped.code == 0 || stopped.code == 1) << stopped.out << stopped.err;
    } else {
        EXPECT_EQ(stopped.code, KILLED) << stopped.out << stopped.err;
    }
    std::string history = read_file(news.file("history"));
    EXPECT_TRUE(history == filled.at(news.file("history")) ||
                history == expired.at(news.file("history")));

    recover_every_group(news);
    EXPECT_EQ(describe(violations(RULES_WHOLE_TEXT)), "") << "after the recovery step";
    for (const auto& [file, arts] : holdings())
        EXPECT_TRUE(arts == before.at(file) || arts == after.at(file)) << file << " after the stop";
    for (const auto& e : std::filesystem::directory_iterator(news.news() + "/newsbase"))
        EXPECT_EQ(filled.count(e.path().string()), 1u) << "left behind: " << e.path();

    RUN_RESULT again = expire();
    ASSERT_EQ(again.code, 0) << again.out << again.err;
    EXPECT_TRUE(snapshot() == expired) << "the next run leaves another newsbase";
    EXPECT_FALSE(file_exists(news.file("history.new")));
}

INSTANTIATE_TEST_SUITE_P(, ExpireStopped, ::testing::ValuesIn(stops()), stop_name);

} // namespace
