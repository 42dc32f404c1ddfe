// Running karto on a temporary news directory, with batches made in the
// test: by hand (exact bytes, packed with gzip) or with the batch maker from
// the demo articles.
#pragma once

#include "tests/support/files.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"
#include "tests/support/store_rules.h"
#include "tests/support/write_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

inline constexpr char CLOCK[] = "700000000";
inline constexpr char BANNER[] =
    "Zadaror v0.04; News Zadaror Utililty - Wrenfeld 1.90 batch unpacker";
inline constexpr char SEP[] = "\n@@@@END\n";

// The line of one article on the progress counter.
inline std::string progress(int n, char mode = ' ') {
    char s[32];
    std::snprintf(s, sizeof s, "%-4d %c\b\b\b\b\b\b", n, mode);
    return s;
}

// "#! rnews" with the article's length, then the article.
inline std::string rnews(const std::string& article) {
    return "#! rnews " + std::to_string(article.size()) + "\n" + article;
}

// A small article; the scan of its header ends behind Message-ID, so its
// "Lines:" line is stored.
inline std::string article(const std::string& groups, const std::string& id,
                           const std::string& subject, const std::string& body = "A body line.\n") {
    return "Path: feed!origin\nFrom: fred@origin.example\nNewsgroups: " + groups +
           "\nSubject: " + subject + "\nMessage-ID: " + id + "\nLines: 1\n\n" + body;
}

// The same article as it is stored: the local site in front of its path.
inline std::string stored(const std::string& article_text) {
    std::string s = article_text;
    size_t at = s.find("Path: ");
    if (at != std::string::npos) s.insert(at + 6, "wrenhost!");
    return s + SEP;
}

inline std::string gzip_bytes(const std::string& data) {
    RUN_RESULT r = run_program("/usr/bin/env", {"gzip", "-c", "-n"}, {}, data);
    EXPECT_EQ(r.code, 0);
    return r.out;
}

inline std::string index_line(long offset, long number, const std::string& subject) {
    char s[300];
    std::snprintf(s, sizeof s, "%08ld %08ld %s %s\n", offset, number, CLOCK, subject.c_str());
    return s;
}

// The groups of the demo articles' feed tests: two demo groups, two they are
// cross-posted to, and junk.
inline std::vector<GROUP_SPEC> demo_groups() {
    return {{"comp.graphics", "compgrap"},
            {"sci.space", "scispace"},
            {"sci.astro", "sciastro"},
            {"sci.answers", "sciansw"},
            {"junk", "junk"}};
}

class Karto : public ::testing::Test {
  protected:
    explicit Karto(const std::vector<GROUP_SPEC>& groups = standard_groups()) : news(groups) {}

    std::string batch(const std::string& file) const { return news.incoming() + "/" + file; }
    std::string work_file() const { return news.temp() + "/$zadaror"; }
    std::string log() const { return read_file(news.root() + "/karto.log"); }
    std::string text(const std::string& gp_file) const { return read_file(news.text(gp_file)); }
    std::string index(const std::string& gp_file) const { return read_file(news.index(gp_file)); }
    std::string history() const { return read_file(news.file("history")); }
    std::vector<std::string> incoming() const { return batch_names(news.incoming()); }

    // Puts a hand-made batch, packed with gzip, into the incoming directory.
    void put_batch(const std::string& file, const std::string& plain,
                   const std::string& before = "") {
        write_file(batch(file), before + gzip_bytes(plain));
    }

    // What karto prints for a batch before its articles.
    std::string batch_heading(const std::string& file) const {
        return "\nzadaror: " + batch(file) + " => ";
    }

    // Runs karto in the news directory's root (where "$$item" goes), with
    // the PATH given, by default the built programs first.
    RUN_RESULT karto(const std::vector<std::string>& args = {}, const std::string& faults = "",
                     const std::string& path = "") {
        return karto_in(news, args, faults, path);
    }
    RUN_RESULT karto_in(const NewsDir& news, const std::vector<std::string>& args = {},
                        const std::string& faults = "", const std::string& path = "") {
        auto env = news.env();
        env["WRENFELD_CLOCK"] = CLOCK;
        env["WRENFELD_FAULTS"] = faults;
        env["PATH"] = path.empty() ? default_path() : path;
        return run_program(program, args, env, "", news.root());
    }

    // From here on karto runs from a directory of its own, with the shell
    // script given as the compress beside it.
    void install_beside(const TempDir& dir, const std::string& compress_script) {
        program = dir / "karto";
        std::filesystem::copy_file(bin_path("karto"), program);
        write_file(dir / "compress", compress_script);
        ::chmod((dir / "compress").c_str(), 0755);
    }
    static std::string default_path() {
        const char* path = std::getenv("PATH");
        return std::string(WRENFELD_BIN_DIR) + ":" + (path ? path : "");
    }

    // Empties the news directory again: groups, history, incoming, log.
    void reset_news() {
        std::string active;
        for (const GROUP_SPEC& g : standard_groups()) {
            write_file(news.text(g.file), "");
            write_file(news.index(g.file), "");
            active += active_line(g);
        }
        write_file(news.file("active"), active);
        write_file(news.file("history"), "");
        std::filesystem::remove_all(news.incoming());
        make_dir(news.incoming());
        std::remove((news.root() + "/karto.log").c_str());
    }

    NewsDir news;
    std::string program = "karto";
};

using ACTIVE_ENTRY = GROUP_ENTRY;

inline std::vector<ACTIVE_ENTRY> read_active(const NewsDir& news) {
    return active_groups(news.news());
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size() - 1;
        lines.push_back(text.substr(start, nl + 1 - start));
        start = nl + 1;
    }
    return lines;
}

// The Message-IDs of the articles a group's index reaches, in index order
// ("?" for an article without one).
inline std::vector<std::string> indexed_ids(const NewsDir& news, const ACTIVE_ENTRY& g) {
    std::vector<std::string> ids;
    for (const STORED_ARTICLE& a : indexed_articles(news.news(), g))
        ids.push_back(a.message_id.empty() ? "?" : a.message_id);
    return ids;
}

// What breaks the rules that bind a group's files to its numbers (see
// tests/support/store_rules.h); empty when every group keeps them. With
// uncounted_tail, lines beyond hi (which no reader takes) may follow.
inline std::string store_problems(const NewsDir& news, bool uncounted_tail = false) {
    return describe(store_rule_violations(news.news(), uncounted_tail ? RULES_UNCOUNTED_TAIL : 0));
}
