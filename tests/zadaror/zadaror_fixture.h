// Running zadaror on a temporary news directory.
#pragma once

#include "newsstore/newsstore.h"
#include "tests/support/files.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

inline constexpr char BANNER[] = "ZADAROR: (Wrenfeld 1.12\xE0)\n";
inline constexpr char STAMP[] = "700000000";
inline constexpr char HEADER_LINE[] = "#! czadaror\n";

// Packs text with gzip, as a feed would send it.
inline std::string gzipped(const std::string& text) {
    RUN_RESULT r = run_program("/usr/bin/gzip", {"-c", "-n"}, {}, text);
    EXPECT_EQ(r.code, 0);
    return r.out;
}

// A batch as it arrives: the "#! czadaror" line, then the compressed text.
inline std::string batch_of(const std::string& rnews) {
    return HEADER_LINE + gzipped(rnews);
}

class ZadarorTest : public ::testing::Test {
  protected:
    explicit ZadarorTest(const std::vector<GROUP_SPEC>& groups = standard_groups()) : news(groups) {
        make_dir(work());
    }

    // Where zadaror runs: "$$item" is made here.
    std::string work() const { return news.root() + "/work"; }
    std::string batch_path(const std::string& name) const { return news.incoming() + "/" + name; }
    std::string temp_host() const { return news.temp() + "/$zadaror"; }

    void put_batch(const std::string& name, const std::string& rnews) {
        write_file(batch_path(name), batch_of(rnews));
    }

    std::map<std::string, std::string> env(const std::string& faults = "") const {
        auto e = news.env();
        e["WRENFELD_CLOCK"] = STAMP;
        e["WRENFELD_FAULTS"] = faults;
        // the banner's alpha as the PC byte it is (a UTF-8 locale shows it
        // as the character)
        e["LANG"] = "C";
        e["LC_ALL"] = "";
        e["LC_CTYPE"] = "";
        const char* path = std::getenv("PATH");
        e["PATH"] = std::string(WRENFELD_BIN_DIR) + ":" + (path ? path : "/usr/bin:/bin");
        return e;
    }

    RUN_RESULT run(const std::vector<std::string>& args = {}, const std::string& faults = "") {
        return run_program("zadaror", args, env(faults), "", work());
    }
    RUN_RESULT run_with(const std::map<std::string, std::string>& changes,
                        const std::vector<std::string>& args = {}) {
        auto e = env();
        for (const auto& [name, value] : changes) e[name] = value;
        return run_program("zadaror", args, e, "", work());
    }

    std::string processing(const std::string& name) const {
        return "zadaror: processing " + batch_path(name) + "\n";
    }

    NewsDir news;
};

// One index line as the shared writer makes it.
inline std::string index_line(long offset, long number, const std::string& subject) {
    char line[INDEX_LINE_MAX + 1];
    format_index_line(line, static_cast<int32_t>(offset), static_cast<int32_t>(number),
                      static_cast<int32_t>(std::atol(STAMP)), subject.c_str());
    return line;
}

// The active file of the standard groups with the given high numbers.
inline std::string standard_active(const std::map<std::string, int32_t>& hi = {}) {
    std::string text;
    for (GROUP_SPEC g : standard_groups()) {
        if (auto it = hi.find(g.name); it != hi.end()) g.hi = it->second;
        text += active_line(g);
    }
    return text;
}
