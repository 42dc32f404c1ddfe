// Broken input for every program: a news directory with three articles in
// comp.lang.c (stored by karto three weeks before "now"), batches made in
// the test, runs of karto, zadaror, expire, grpheal and wrenrd (without a
// terminal, so it stops after loading) on it, and what must stay stored.
#pragma once

#include "tests/support/files.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"
#include "tests/support/store_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

inline constexpr int32_t STORED_AT = 700000000;
inline constexpr int32_t NOW = STORED_AT + 21 * 86400;
inline constexpr const char CZADAROR[] = "#! czadaror\n";

inline std::string rnews(const std::string& article) {
    return "#! rnews " + std::to_string(article.size()) + "\n" + article;
}

inline std::string article(const std::string& groups, const std::string& id,
                           const std::string& subject, const std::string& body = "A line.\n",
                           const std::string& more_header = "") {
    return "Path: feed!origin\nFrom: fred@origin.example\nNewsgroups: " + groups +
           "\nSubject: " + subject + "\nMessage-ID: " + id + "\n" + more_header + "\n" + body;
}

inline std::string gzipped(const std::string& data) {
    RUN_RESULT r = run_program("/usr/bin/env", {"gzip", "-c", "-n"}, {}, data);
    EXPECT_EQ(r.code, 0);
    return r.out;
}

class BadInput : public ::testing::Test {
  protected:
    BadInput() {
        write_file(batch("b0"), gzipped(rnews(article("comp.lang.c", "<1@x>", "One")) +
                                        rnews(article("comp.lang.c", "<2@x>", "Two")) +
                                        rnews(article("comp.lang.c", "<3@x>", "Three"))));
        EXPECT_EQ(run("karto", {}, STORED_AT).code, 0);
    }

    std::string batch(const std::string& name) const { return news.incoming() + "/" + name; }

    // A batch for karto (gzip data) and for zadaror (behind the line it drops).
    void put_batch(const std::string& name, const std::string& plain, bool for_zadaror = false) {
        write_file(batch(name), (for_zadaror ? CZADAROR : "") + gzipped(plain));
    }

    std::map<std::string, std::string> env(int32_t clock, const std::string& faults = "") const {
        return run_env(news, clock, faults);
    }

    // Runs a program in the news directory's root (where "$$item" goes);
    // expire answers "y" for every group.
    RUN_RESULT run(const std::string& program, const std::vector<std::string>& args = {},
                   int32_t clock = NOW, const std::string& faults = "") const {
        std::string keys = program == "expire" ? "yyyyyyyy" : "";
        return run_program(program, args, env(clock, faults), keys, news.root());
    }

    // The programs as a user runs them on this news directory.
    RUN_RESULT run_each(const std::string& program, const std::string& faults = "") const {
        if (program == "expire") return run("expire", {"14"}, NOW, faults);
        if (program == "grpheal") return run("grpheal", {"comp.lang.c"}, NOW, faults);
        return run(program, {}, NOW, faults);
    }

    // The active file, the history and every group's files.
    std::map<std::string, std::string> stored() const {
        return newsbase_files(news, standard_groups());
    }

    void restore(const std::map<std::string, std::string>& files) const {
        for (const auto& [path, bytes] : files) write_file(path, bytes);
    }

    std::string violations(unsigned rules = RULES_WHOLE_TEXT) const {
        return describe(store_rule_violations(news.news(), rules));
    }

    std::string text(const std::string& gp_file) const { return read_file(news.text(gp_file)); }
    std::string index(const std::string& gp_file) const { return read_file(news.index(gp_file)); }

    // The Message-IDs the group's index reaches, in order.
    std::vector<std::string> ids(const std::string& group) const {
        std::vector<std::string> found;
        for (const GROUP_ENTRY& g : active_groups(news.news()))
            if (g.group == group)
                for (const STORED_ARTICLE& a : indexed_articles(news.news(), g))
                    found.push_back(a.message_id);
        return found;
    }

    // The longest line of a group's index, its line end included.
    size_t longest_index_line(const std::string& gp_file) const {
        std::string lines = index(gp_file);
        size_t longest = 0;
        for (size_t start = 0, nl; (nl = lines.find('\n', start)) != std::string::npos;
             start = nl + 1)
            longest = std::max(longest, nl + 1 - start);
        return longest;
    }

    NewsDir news;
};
