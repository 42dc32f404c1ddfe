// Running karto on a temporary news directory, with batches made in the
// test: by hand (exact bytes, packed with gzip) or with the batch maker from
// the demo articles.
#pragma once

#include "tests/support/files.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"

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

class Karto : public ::testing::Test {
  protected:
    explicit Karto(const std::vector<GROUP_SPEC>& groups = standard_groups()) : news(groups) {}

    std::string batch(const std::string& file) const { return news.incoming() + "/" + file; }
    std::string work_file() const { return news.temp() + "/$zadaror"; }
    std::string log() const { return read_file(news.root() + "/karto.log"); }
    std::string text(const std::string& gp_file) const { return read_file(news.text(gp_file)); }
    std::string index(const std::string& gp_file) const { return read_file(news.index(gp_file)); }
    std::string history() const { return read_file(news.file("history")); }
    std::vector<std::string> incoming() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(news.incoming()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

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
    // the PATH given, by default the built compress first.
    RUN_RESULT karto(const std::vector<std::string>& args = {}, const std::string& faults = "",
                     const std::string& path = "") {
        auto env = news.env();
        env["WRENFELD_CLOCK"] = CLOCK;
        env["WRENFELD_FAULTS"] = faults;
        env["PATH"] = path.empty() ? default_path() : path;
        return run_program("karto", args, env, "", news.root());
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
        for (const std::string& name : incoming()) std::remove(batch(name).c_str());
        std::remove((news.root() + "/karto.log").c_str());
    }

    NewsDir news;
};

struct ACTIVE_ENTRY {
    std::string group, file;
    long lo = 0, hi = 0;
};

inline std::vector<ACTIVE_ENTRY> read_active(const NewsDir& news) {
    std::vector<ACTIVE_ENTRY> entries;
    std::istringstream in(news.active());
    ACTIVE_ENTRY e;
    while (in >> e.group >> e.file >> e.lo >> e.hi) entries.push_back(e);
    return entries;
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

// The Message-IDs of the articles a group's index reaches, in index order.
inline std::vector<std::string> indexed_ids(const NewsDir& news, const ACTIVE_ENTRY& g) {
    std::string text = read_file(news.text(g.file));
    std::vector<std::string> ids;
    for (const std::string& line : lines_of(read_file(news.index(g.file)))) {
        size_t offset = std::strtoul(line.c_str(), nullptr, 10);
        size_t end = text.find(SEP, offset);
        std::string article = text.substr(offset, end == std::string::npos ? 0 : end - offset);
        size_t at = article.find("\nMessage-ID: ");
        ids.push_back(at == std::string::npos
                          ? "?"
                          : article.substr(at + 13, article.find('\n', at + 1) - at - 13));
    }
    return ids;
}

// What breaks the rules that bind a group's files to its numbers: as many
// whole index lines as hi - lo, numbered from lo + 1, each at the start of
// a whole article with its subject. Empty when every group keeps them.
// With uncounted_tail, lines beyond hi (which no reader takes) may follow.
inline std::string store_problems(const NewsDir& news, bool uncounted_tail = false) {
    std::string problems;
    for (const ACTIVE_ENTRY& g : read_active(news)) {
        std::string text = read_file(news.text(g.file));
        std::string index = read_file(news.index(g.file));
        std::vector<std::string> lines = lines_of(index);
        if (uncounted_tail && static_cast<long>(lines.size()) > g.hi - g.lo)
            lines.resize(g.hi - g.lo);
        else if (!index.empty() && index.back() != '\n')
            problems += g.file + ": torn index line\n";
        if (static_cast<long>(lines.size()) != g.hi - g.lo)
            problems += g.file + ": " + std::to_string(lines.size()) + " lines for hi " +
                        std::to_string(g.hi) + "\n";
        for (size_t i = 0; i < lines.size(); i++) {
            const std::string& line = lines[i];
            long number = line.size() > 9 ? std::strtol(line.c_str() + 9, nullptr, 10) : -1;
            size_t offset = std::strtoul(line.c_str(), nullptr, 10);
            size_t end = offset <= text.size() ? text.find(SEP, offset) : std::string::npos;
            std::string subject = line.size() > 28 ? line.substr(28) : "";
            subject.erase(0, subject.find_first_not_of(' '));
            bool has_subject = subject == "<no subj>\n" ||
                               (end != std::string::npos &&
                                text.substr(offset, end - offset).find(subject.substr(0, 20)) !=
                                    std::string::npos);
            if (number != g.lo + 1 + static_cast<long>(i) || end == std::string::npos ||
                !has_subject)
                problems += g.file + ": bad line " + line;
        }
    }
    return problems;
}
