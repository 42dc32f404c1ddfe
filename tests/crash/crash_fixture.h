// A newsbase fed with real batches, for the tests that stop karto and
// expire at many moments: the demo articles packed into LZW and gzip
// batches (some with the "#! czadaror" line), a news directory of the demo
// groups and the groups they are cross-posted to most (one demo group left
// out, so its articles go to "junk"), the write trace that tells where a
// run's writes begin, and the checks that every article of the feed is
// stored.
#pragma once

#include "platform/power_cut.h"
#include "tests/support/files.h"
#include "tests/support/newsdir.h"
#include "tests/support/recovery.h"
#include "tests/support/run.h"
#include "tests/support/store_rules.h"
#include "tests/support/write_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

inline constexpr int KILLED = 128 + 9;

// A moment at which a rewriting program (expire, grpheal) is stopped:
// right behind a step of its trace that the pick chooses (0: the run has
// none), when a share of its bytes were written, from outside after a
// share of its run time, or by a disk that fills up after a share of its
// bytes. Killed, or by a power cut that takes every write not yet on the
// disk. (The unpackers' moments: stop_moments.h.)
using STEP_PICK = std::function<long long(const std::vector<WRITE>& steps)>;
struct STOP {
    std::string name;
    enum { AT_STEP, AT_BYTES, AT_TIME, DISK_FULL } how;
    STEP_PICK pick;
    int share = 0, of = 1;
    bool power = false;
};

inline void PrintTo(const STOP& m, std::ostream* os) {
    *os << m.name;
}

inline std::string stop_name(const ::testing::TestParamInfo<STOP>& info) {
    return info.param.name;
}

// Stops behind the step the pick chooses: killed, and by a power cut.
inline void add_step_stops(std::vector<STOP>& list, const std::string& name,
                           const STEP_PICK& pick) {
    list.push_back({name, STOP::AT_STEP, pick});
    list.push_back({"power_cut_" + name, STOP::AT_STEP, pick, 0, 1, true});
}

// The moments every writer is stopped at besides its own steps (added to
// list): shares of its bytes and its time, killed and by a power cut, and
// a full disk.
inline std::vector<STOP> with_common_stops(std::vector<STOP> list) {
    for (int share = 1; share < 20; share++)
        list.push_back(
            {"bytes_" + std::to_string(share) + "_of_20", STOP::AT_BYTES, nullptr, share, 20});
    for (int share : {2, 7, 12, 17})
        list.push_back({"power_cut_bytes_" + std::to_string(share) + "_of_20", STOP::AT_BYTES,
                        nullptr, share, 20, true});
    for (int share : {1, 3, 5, 7, 9}) {
        std::string of = std::to_string(share) + "_of_10";
        list.push_back({"outside_time_" + of, STOP::AT_TIME, nullptr, share, 10});
        list.push_back({"power_cut_outside_time_" + of, STOP::AT_TIME, nullptr, share, 10, true});
        list.push_back({"disk_full_" + of, STOP::DISK_FULL, nullptr, share, 10});
    }
    return list;
}

// The first step of the kind whose path ends with tail, at or after step
// from (a number, from 1); 0 when there is none.
inline long long step_after(const std::vector<WRITE>& steps, long long from,
                            const std::string& kind, const std::string& tail = "") {
    for (const WRITE& w : steps)
        if (w.number >= from && w.step == kind && ends_with(w.path, tail)) return w.number;
    return 0;
}

// A run of a program with the faults given, killed from outside after the
// microseconds when they are not negative.
using PROGRAM_RUN = std::function<RUN_RESULT(const std::string& faults, long microseconds)>;
inline constexpr int32_t OLD_CLOCK = 700000000;              // the first half of the feed arrives
inline constexpr int32_t NEW_CLOCK = OLD_CLOCK + 20 * 86400; // and the second half
inline constexpr int32_t EXPIRE_CLOCK = NEW_CLOCK + 86400;   // expire runs with 14 days

inline std::vector<GROUP_SPEC> crash_groups() {
    return {{"comp.graphics", "compgrap"},
            {"rec.motorcycles", "recmotor"},
            {"sci.crypt", "scicrypt"},
            {"sci.space", "scispace"},
            {"talk.politics.guns", "tpguns"},
            {"talk.politics.mideast", "tpmideas"},
            {"talk.politics.misc", "tpmisc"},
            {"sci.astro", "sciastro"},
            {"soc.culture.turkish", "scturk"},
            {"soc.culture.greek", "scgreek"},
            {"talk.politics.soviet", "tpsoviet"},
            {"misc.legal", "misclegl"},
            {"comp.org.eff.talk", "compeff"},
            {"junk", "junk"}};
}

// The feed (made by make_feed.py at build time): the batches of the old
// and the new half, and the article files of each.
inline std::string feed_dir(const std::string& half) {
    return std::string(WRENFELD_FEED) + "/" + half;
}

class CrashNews : public ::testing::Test {
  protected:
    CrashNews() : news(crash_groups()) { empty_files = snapshot(); }

    // The batches of one half, or of both, into the incoming directory.
    void feed(const std::string& half = "") {
        for (const char* h : {"old", "new"})
            if (half.empty() || half == h)
                for (const auto& e : std::filesystem::directory_iterator(feed_dir(h)))
                    std::filesystem::copy_file(e.path(), news.incoming() + "/" +
                                                             e.path().filename().string());
    }

    std::vector<std::string> incoming() const { return batch_names(news.incoming()); }

    std::map<std::string, std::string> env(int32_t clock, const std::string& faults = "") const {
        return run_env(news, clock, faults);
    }

    // karto on what is in the incoming directory, in the news directory's
    // root (where "$$item" goes); killed from outside after microseconds
    // when that is not negative.
    RUN_RESULT karto(const std::string& faults = "", int32_t clock = OLD_CLOCK,
                     long microseconds = -1) const {
        return run_until(microseconds, "karto", {}, env(clock, faults), "", news.root());
    }

    // The writes of a whole run of the program: run(faults) is the run.
    template <typename RUN> std::vector<WRITE> traced(RUN run) const {
        std::string trace = news.root() + "/write.trace";
        std::remove(trace.c_str());
        RUN_RESULT r = run("trace=" + trace);
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        std::vector<WRITE> writes = read_trace(trace);
        std::remove(trace.c_str());
        return writes;
    }

    // The run stopped at the moment, given its steps and its time when
    // undisturbed; by a power cut the files are as the disk holds them
    // afterwards.
    RUN_RESULT stop_run(const STOP& m, const PROGRAM_RUN& run, const std::vector<WRITE>& steps,
                        long run_time) {
        std::string journal = news.root() + "/journal" + std::to_string(++journals);
        std::filesystem::create_directories(journal);
        std::string power = m.power ? ",power=" + journal : "";
        long long bytes = 0;
        for (const WRITE& w : steps) bytes = std::max(bytes, w.end());
        switch (m.how) {
        case STOP::AT_STEP: {
            long long k = m.pick(steps);
            EXPECT_GT(k, 0) << "no such step in the run";
            return run("step@" + std::to_string(k) + power, -1);
        }
        case STOP::AT_BYTES:
            return run("kill@" + std::to_string(bytes * m.share / m.of) + power, -1);
        case STOP::DISK_FULL:
            return run("full@" + std::to_string(bytes * m.share / m.of), -1);
        case STOP::AT_TIME: {
            RUN_RESULT r = run(m.power ? power.substr(1) : "", run_time * m.share / m.of);
            if (m.power) {
                EXPECT_TRUE(plat_power_cut(journal.c_str()));
            }
            return r;
        }
        }
        return {};
    }

    // The steps of an undisturbed run, and its time in microseconds.
    std::vector<WRITE> traced_steps(const PROGRAM_RUN& run, long* run_time) const {
        std::string trace = news.root() + "/write.trace";
        std::remove(trace.c_str());
        auto start = std::chrono::steady_clock::now();
        RUN_RESULT r = run("trace=" + trace, -1);
        *run_time = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        std::vector<WRITE> steps = read_steps(trace);
        std::remove(trace.c_str());
        return steps;
    }

    // The exit code of a stopped run: killed (or ended, when its time was
    // up only after it), or one of full_codes when a full disk stopped it.
    static void expect_stopped(const RUN_RESULT& r, const STOP& m,
                               std::initializer_list<int> full_codes) {
        if (m.how == STOP::AT_TIME) {
            EXPECT_TRUE(r.code == KILLED || r.code == 0) << r.code << r.out << r.err;
        } else if (m.how == STOP::DISK_FULL) {
            EXPECT_NE(std::find(full_codes.begin(), full_codes.end(), r.code), full_codes.end())
                << r.code << r.out << r.err;
        } else {
            EXPECT_EQ(r.code, KILLED) << r.out << r.err;
        }
    }

    // What every stop of a writer leaves: groups that the readers take
    // whole, and once the recovery step has run, nothing uncounted in a
    // text file.
    void expect_whole_after_stop() const {
        EXPECT_EQ(describe(violations(RULES_UNCOUNTED_TAIL)), "") << "after the stop";
        recover_every_group(news);
        EXPECT_EQ(describe(violations(RULES_WHOLE_TEXT)), "") << "after the recovery step";
    }

    // The active file, the history and every group's files.
    std::map<std::string, std::string> snapshot() const {
        return newsbase_files(news, crash_groups());
    }

    // Puts the newsbase back as it was in the snapshot, and takes away
    // every other file a run may leave: batches, work files, the spool file,
    // the log and the programs' temporary files.
    void restore(const std::map<std::string, std::string>& files) const {
        for (const std::string& dir : {news.incoming(), news.temp(), news.news() + "/newsbase"})
            for (const auto& e : std::filesystem::directory_iterator(dir))
                if (!files.count(e.path().string())) std::filesystem::remove_all(e.path());
        for (const auto& e : std::filesystem::directory_iterator(news.root()))
            if (e.path().filename().string().rfind("journal", 0) == 0)
                std::filesystem::remove_all(e.path());
        for (const char* leftover : {"/$$item", "/karto.log"})
            std::remove((news.root() + leftover).c_str());
        std::remove(news.file("history.new").c_str());
        for (const auto& [path, bytes] : files) write_file(path, bytes);
    }

    // The files whose bytes differ between two snapshots, one path a line.
    static std::string differences(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b) {
        std::string differ;
        for (const auto& [path, bytes] : a) {
            auto it = b.find(path);
            if (it == b.end() || it->second != bytes) differ += path + "\n";
        }
        for (const auto& [path, bytes] : b)
            if (!a.count(path)) differ += path + "\n";
        return differ;
    }

    STORE_VIOLATIONS violations(unsigned rules = 0) const {
        return store_rule_violations(news.news(), rules);
    }

    // Every article of the feed (or of its old or new half) is stored in
    // each group of the active file that it names, or in "junk" when it
    // names none: some copy with its Message-ID there ends with its body.
    // Gives what is missing.
    std::string missing_articles(const std::string& half = "") const {
        std::map<std::string, std::vector<STORED_ARTICLE>> stored;
        std::vector<GROUP_ENTRY> groups = active_groups(news.news());
        for (const GROUP_ENTRY& g : groups) stored[g.group] = indexed_articles(news.news(), g);
        std::string missing;
        for (const std::string& article : feed_articles(half)) {
            std::string id = header_value(article, "Message-ID:");
            std::string body = article.substr(article.find("\n\n"));
            for (const std::string& group : known_groups(article, groups)) {
                const std::vector<STORED_ARTICLE>& arts = stored[group];
                bool found = std::any_of(arts.begin(), arts.end(), [&](const STORED_ARTICLE& a) {
                    return a.message_id == id && ends_with(a.text, body);
                });
                if (!found) missing += id + " in " + group + "\n";
            }
        }
        return missing;
    }

    // The feed's articles (of one half, or of both).
    static std::vector<std::string> feed_articles(const std::string& half = "") {
        std::vector<std::string> texts;
        for (const char* h : {"old", "new"}) {
            if (!half.empty() && half != h) continue;
            std::istringstream list(read_file(feed_dir(h) + ".list"));
            for (std::string file; std::getline(list, file);) texts.push_back(read_file(file));
        }
        return texts;
    }

    // The names of an article's Newsgroups line that the active file
    // knows, or "junk".
    static std::vector<std::string> known_groups(const std::string& article,
                                                 const std::vector<GROUP_ENTRY>& groups) {
        return filed_groups(article, groups);
    }

    // History records are whole lines: a Message-ID in angle brackets, a
    // time stamp, and at least one pair of a known group and a number (a
    // cross-post to one known and unknown groups has one place); and every
    // cross-posted article of the feed has one. Gives what is wrong.
    std::string history_faults() const {
        std::string history = read_file(news.file("history"));
        std::string faults;
        if (!history.empty() && history.back() != '\n') faults += "the last record is cut off\n";
        std::set<std::string> known, recorded;
        for (const GROUP_ENTRY& g : active_groups(news.news())) known.insert(g.group);
        std::istringstream lines(history);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string id, stamp, group, number;
            words >> id >> stamp;
            bool good = id.size() > 2 && id.front() == '<' && id.back() == '>' &&
                        id.find_first_of("<>", 1) == id.size() - 1 &&
                        stamp.find_first_not_of("0123456789") == std::string::npos;
            int pairs = 0;
            while (words >> group >> number) {
                pairs++;
                good = good && known.count(group) &&
                       number.find_first_not_of("0123456789") == std::string::npos;
            }
            if (!good || pairs < 1) faults += "a broken record: " + line + "\n";
            recorded.insert(id);
        }
        for (const std::string& article : feed_articles()) {
            std::string groups = header_value(article, "Newsgroups:");
            std::string id = header_value(article, "Message-ID:");
            if (groups.find(',') != std::string::npos && !recorded.count(id))
                faults += "no record of " + id + "\n";
        }
        return faults;
    }

    NewsDir news;
    std::map<std::string, std::string> empty_files; // the newsbase before any run
    int journals = 0;
};
