// Newsbases for the expiry tests: groups filled with articles of known time
// stamps, a run of the program on them, and a reader's view of a group
// that checks the rules binding its text, index and numbers.
#pragma once

#include "newsstore/newsstore.h"
#include "tests/support/files.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"
#include "tests/support/store_rules.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

inline constexpr int32_t NOW = 800000000;
inline constexpr int32_t DAY = 86400;
inline constexpr char SEPARATOR[] = "\n@@@@END\n";

struct ART {
    int32_t stamp;
    std::string text;    // header, blank line, body; ends in a line feed
    std::string subject; // the subject field of its index line
};

inline std::string make_article(const std::string& subject, const std::string& body,
                                const std::string& extra_header = "") {
    std::string a = "Path: wrenhost!not-for-mail\nFrom: fred@wren.example.org\n"
                    "Newsgroups: comp.lang.c\n";
    if (!subject.empty()) a += "Subject: " + subject + "\n";
    a += extra_header + "Message-ID: <" + std::to_string(body.size()) + "@wren>\n\n" + body;
    if (a.back() != '\n') a += '\n';
    return a;
}

// An article of about size bytes whose body is numbered lines.
inline ART sized_article(int32_t stamp, const std::string& subject, size_t size) {
    std::string body;
    for (int i = 1; body.size() + 200 < size; i++)
        body += "line " + std::to_string(i) + " of the body\n";
    return {stamp, make_article(subject, body), " " + subject + "\n"};
}

inline ART old_article(const std::string& subject) {
    return sized_article(NOW - 30 * DAY, subject, 600);
}
inline ART new_article(const std::string& subject) {
    return sized_article(NOW - DAY, subject, 600);
}

struct STORED_ART {
    int32_t number;
    int32_t stamp;
    std::string subject;
    std::string text;
};

struct GROUP_VIEW {
    bool readable = false;
    std::string fault; // why it is not
    int32_t lo = 0, hi = 0;
    std::vector<STORED_ART> arts;
    std::string index;
    std::string text;
};

class ExpireTest : public ::testing::Test {
  protected:
    explicit ExpireTest(std::vector<GROUP_SPEC> specs = standard_groups())
        : groups(std::move(specs)), news(groups) {}

    GROUP_SPEC& group_of(const std::string& gp_file) {
        for (GROUP_SPEC& g : groups)
            if (g.file == gp_file) return g;
        throw std::runtime_error("no group " + gp_file);
    }

    void write_active() {
        std::string active;
        for (const GROUP_SPEC& g : groups) active += active_line(g);
        write_file(news.file("active"), active);
    }

    // Stores the articles after the group's last one, as the unpacker does.
    void store(const std::string& gp_file, const std::vector<ART>& arts) {
        GROUP_SPEC& g = group_of(gp_file);
        std::string text = read_file(news.text(gp_file));
        std::string index = read_file(news.index(gp_file));
        for (const ART& a : arts) {
            char line[INDEX_LINE_MAX + 1];
            format_index_line(line, static_cast<int32_t>(text.size()), ++g.hi, a.stamp,
                              a.subject.c_str());
            index += line;
            text += a.text + SEPARATOR;
        }
        write_file(news.text(gp_file), text);
        write_file(news.index(gp_file), index);
        write_active();
    }

    RUN_RESULT expire(const std::string& days, const std::string& keys,
                      const std::string& faults = "") {
        return run_program("expire", {days}, env(faults), keys);
    }

    std::map<std::string, std::string> env(const std::string& faults = "") const {
        auto e = news.env();
        e["WRENFELD_CLOCK"] = std::to_string(NOW);
        e["WRENFELD_FAULTS"] = faults;
        // the banner's alpha as the PC byte it is (a UTF-8 locale shows it
        // as the character)
        e["LANG"] = "C";
        e["LC_ALL"] = "";
        e["LC_CTYPE"] = "";
        return e;
    }

    // The group as a reader takes it, by the store rules (see
    // tests/support/store_rules.h): the numbers from the active file and
    // the articles its index reaches, or the rules it breaks.
    GROUP_VIEW view(const std::string& gp_file) const {
        GROUP_VIEW v;
        for (const GROUP_ENTRY& g : active_groups(news.news())) {
            if (g.file != gp_file) continue;
            v.lo = g.lo;
            v.hi = g.hi;
            v.index = read_file(news.index(gp_file));
            v.text = read_file(news.text(gp_file));
            STORE_VIOLATIONS breaches = store_rule_violations(news.news());
            if (auto it = breaches.find(g.group); it != breaches.end())
                return fail(v, describe({*it}));
            for (const STORED_ARTICLE& a : indexed_articles(news.news(), g))
                v.arts.push_back({a.number, a.stamp, a.subject, a.text});
            v.readable = true;
        }
        return v;
    }

    static GROUP_VIEW fail(GROUP_VIEW v, const std::string& why) {
        v.fault = why;
        return v;
    }

    // Checks that the group is readable and holds exactly these articles,
    // numbered from first on, and nothing else.
    void expect_holds(const std::string& gp_file, int32_t first, const std::vector<ART>& arts) {
        GROUP_VIEW v = view(gp_file);
        ASSERT_TRUE(v.readable) << gp_file << ": " << v.fault;
        EXPECT_EQ(v.lo, first - 1);
        ASSERT_EQ(v.arts.size(), arts.size());
        std::string text;
        for (size_t i = 0; i < arts.size(); i++) {
            EXPECT_EQ(v.arts[i].number, first + static_cast<int32_t>(i));
            EXPECT_EQ(v.arts[i].text, arts[i].text) << "article " << first + i;
            text += arts[i].text + SEPARATOR;
        }
        EXPECT_TRUE(v.text == text) << gp_file << ": the text file holds more than its articles";
    }

    bool leftovers(const std::string& gp_file) const {
        for (const char* suffix : {".NEW", ".NDX", ".RWR"})
            if (file_exists(news.text(gp_file) + suffix)) return true;
        return false;
    }

    // The active file, the history and every group's files, to be put back
    // between runs on the same newsbase.
    std::map<std::string, std::string> snapshot() const { return newsbase_files(news, groups); }

    void restore(const std::map<std::string, std::string>& files) const {
        for (const auto& [path, bytes] : files) write_file(path, bytes);
        for (const GROUP_SPEC& g : groups)
            for (const char* suffix : {".NEW", ".NDX", ".RWR"})
                std::remove((news.text(g.file) + suffix).c_str());
        std::remove(news.file("history.new").c_str());
    }

    std::vector<GROUP_SPEC> groups;
    NewsDir news;
};
