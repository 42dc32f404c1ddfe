// A newsbase fed with real batches, for the tests that stop karto and
// expire at many moments: the demo articles packed into LZW and gzip
// batches (some with the "#! czadaror" line), a news directory of the demo
// groups and the groups they are cross-posted to most (one demo group left
// out, so its articles go to "junk"), the write trace that tells where a
// run's writes begin, and the checks that every article of the feed is
// stored.
#pragma once

#include "tests/support/files.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"
#include "tests/support/store_rules.h"
#include "tests/support/write_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

inline constexpr int KILLED = 128 + 9;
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

inline bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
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
};
