// Real feeds: batches of the demo articles, packed with LZW compress and
// with gzip, and how karto hands them to compress.
#include "karto_fixture.h"

#include "tests/support/feed_forms.h"

#include <set>

namespace {

// The parameter is the list of options for the batch maker, so one test body runs on several
// packings. The TEST_F on this fixture passes its own options and must not call GetParam, which
// has no value there.
class KartoFeed : public Karto, public ::testing::WithParamInterface<std::vector<std::string>> {
  protected:
    KartoFeed() : Karto(demo_groups()) {}

    // Makes batches of the two groups' demo articles with the batch maker;
    // LZW batches come from the system's compress when there is one.
    void make_batches(const std::vector<std::string>& options) {
        std::vector<std::string> args{"python3",       WRENFELD_MKBATCH, "-o",
                                      news.incoming(), "--per-batch",    "30"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(std::string(WRENFELD_ARTICLES) + "/comp.graphics");
        args.push_back(std::string(WRENFELD_ARTICLES) + "/sci.space");
        RUN_RESULT r = run_program("/usr/bin/env", args);
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_EQ(r.code, 0) << r.err;
    }
};

// The names of an article's Newsgroups line that the demo active file knows.
std::vector<std::string> known_groups(const std::string& article) {
    // A set, because each name on the line is looked up in it.
    std::set<std::string> known;
    for (const GROUP_SPEC& g : demo_groups()) known.insert(g.name);
    std::vector<std::string> out;
    std::string list = header_value(article, "Newsgroups:");
    size_t start = 0;
    while (start < list.size()) {
        // Either a comma or a blank ends a name. In "comp.graphics, sci.space" the comma at 13
        // ends the first name, the blank at 14 gives an empty one that is not known, and the next
        // name starts at 15.
        size_t end = list.find_first_of(", ", start);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(start, end - start);
        if (known.count(name)) out.push_back(name);
        start = end + 1;
    }
    return out;
}

TEST_P(KartoFeed, every_article_of_a_real_feed_reaches_each_of_its_known_groups) {
    make_batches(GetParam());
    // Also catches a batch maker that failed, before karto runs on an incomplete feed.
    ASSERT_EQ(incoming().size(), 3u);
    RUN_RESULT r = karto();
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(incoming().empty());
    EXPECT_FALSE(file_exists(work_file()));
    EXPECT_FALSE(file_exists(work_file() + ".2")); // the second batch's
    EXPECT_EQ(store_problems(news), "");

    // each article, whole apart from its Path line, in every known group it names
    std::map<std::string, std::multiset<std::string>> expected;
    std::string all_texts;
    for (const char* folder : {"comp.graphics", "sci.space"})
        for (const std::string& a : demo_folder(folder))
            for (const std::string& g : known_groups(a))
                expected[g].insert(header_value(a, "Message-ID:"));
    // Multisets keep duplicates, so an article stored twice in a group differs from the
    // expectation. A group that no article names gets an empty set here and must be empty.
    for (const ACTIVE_ENTRY& g : read_active(news)) {
        auto ids = indexed_ids(news, g);
        std::multiset<std::string> got(ids.begin(), ids.end());
        // Junk is left out because the expectation is built from known names and has no entry for
        // articles without one.
        if (g.group != "junk") {
            EXPECT_EQ(got, expected[g.group]) << g.group;
        }
    }
    std::string graphics = text("compgrap");
    for (const std::string& a : demo_folder("comp.graphics")) {
        // Starts at the newline that ends the last header line, so the blank line and the whole
        // body up to the separator must be stored unchanged.
        std::string body = a.substr(a.find("\n\n"));
        EXPECT_NE(graphics.find(body + SEP), std::string::npos) << header_value(a, "Message-ID:");
        // The host puts its own name in front of the path, which is why the header cannot be
        // compared whole.
        EXPECT_NE(graphics.find("Path: wrenhost!" + header_value(a, "Path:") + "\n"),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(, KartoFeed,
                         ::testing::Values(std::vector<std::string>{"--format", "lzw"},
                                           std::vector<std::string>{"--format", "gzip"},
                                           std::vector<std::string>{"--format", "lzw", "--header"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                             // Test names may not contain dashes, so the option's value serves as
                             // the name; the list with a third element gets a name of its own to
                             // stay distinct from the other lzw one.
                             return info.param.size() > 2 ? "lzw_with_a_czadaror_line"
                                                          : info.param[1];
                         });

// The words of a history record behind its Message-ID and time stamp:
// the group names, without their numbers.
std::vector<std::string> recorded_groups(const std::string& record) {
    // From "<a@x> 700000000 comp.graphics 5 sci.space 9" this takes the two group names; stamp is
    // used again to swallow the number behind each.
    std::istringstream in(record);
    std::string word, id, stamp;
    in >> id >> stamp;
    std::vector<std::string> groups;
    while (in >> word >> stamp) groups.push_back(word);
    return groups;
}

TEST_F(KartoFeed, cross_posted_articles_get_one_history_record_with_every_group) {
    make_batches({"--format", "gzip"});
    ASSERT_EQ(karto().code, 0);
    std::vector<std::string> records = lines_of(history());
    // Counts the cross-posted articles, so that the test cannot pass on a feed that has none.
    size_t checked = 0;
    for (const char* folder : {"comp.graphics", "sci.space"})
        for (const std::string& a : demo_folder(folder)) {
            std::string id = header_value(a, "Message-ID:");
            // An unknown name is recorded as junk when the article went
            // there (no name known), and left out beside a known one.
            std::vector<std::string> names, places;
            std::string ng = header_value(a, "Newsgroups:");
            for (size_t start = 0; start < ng.size();) {
                // Without a further comma find gives npos, and the minimum turns that into the end
                // of the list.
                size_t end = std::min(ng.find(',', start), ng.size());
                std::string name = ng.substr(start, end - start);
                // Wraps the single name in a header of its own so that known_groups can judge it;
                // an empty string marks an unknown name but keeps its place in the count.
                names.push_back(known_groups("Newsgroups: " + name + "\n\n").empty() ? "" : name);
                start = end + 1;
            }
            bool any_known = std::any_of(names.begin(), names.end(),
                                         [](const std::string& n) { return !n.empty(); });
            // With one known name, "comp.graphics,alt.x" leaves comp.graphics alone. With none,
            // "alt.x,alt.y" leaves junk twice, once for each name.
            for (const std::string& name : names)
                if (!name.empty() || !any_known) places.push_back(name.empty() ? "junk" : name);
            std::vector<std::string> found;
            // The blank behind the Message-ID and the clock value make the match exact, so an ID
            // that merely begins the same does not count.
            for (const std::string& rec : records)
                if (rec.rfind(id + " " + CLOCK + " ", 0) == 0) found.push_back(rec);
            // An article that names a single group gets no such record, whether that group is
            // known or not.
            if (names.size() < 2) {
                EXPECT_TRUE(found.empty()) << id;
                continue;
            }
            // Has to be an ASSERT, since found[0] is read next.
            ASSERT_EQ(found.size(), 1u) << id;
            EXPECT_EQ(recorded_groups(found[0]), places) << id;
            checked++;
        }
    EXPECT_GT(checked, 10u);
}

// A stand-in compress installed beside karto that records its arguments
// and hands them to the built one; a compress first on PATH that would fail
// is not the one karto runs.
class KartoRecordedCompress : public Karto {
  protected:
    // The script writes one argument per line, so an argument split by a shell would show as extra
    // lines. It exits with 8 when the second argument is no existing file, and exec then hands
    // over to the real compress, whose exit code karto sees.
    void SetUp() override {
        install_beside(installed, "#!/bin/sh\n"
                                  "printf '%s\\n' \"$@\" > '" +
                                      installed / "arguments" +
                                      "'\n"
                                      "[ -f \"$2\" ] || exit 8\n"
                                      "exec '" +
                                      std::string(WRENFELD_BIN_DIR) + "/compress' \"$@\"\n");
        // If karto searched PATH, it would meet this one first and its run would fail with the 9.
        write_file(on_path / "compress", "#!/bin/sh\nexit 9\n");
        ::chmod((on_path / "compress").c_str(), 0755);
    }
    // The default path stays behind the failing directory so that ordinary commands are still
    // found.
    std::string path() const { return on_path.path() + ":" + default_path(); }
    std::string arguments() const { return read_file(installed / "arguments"); }
    TempDir installed, on_path;
};

TEST_F(KartoRecordedCompress, compress_gets_the_work_file_as_one_untouched_argument) {
    // a temporary directory whose name a shell would take apart
    std::string odd = news.root() + "/t$(touch${IFS}pw);`touch${IFS}pw2`&|*";
    // "/$zadaror" adds 9 characters, so the directory's own name may have at most 70.
    ASSERT_LE(odd.size() + std::string("/$zadaror").size(), 79u)
        << "TMPDIR is too long for a tempdir that an rc value keeps whole";
    make_dir(odd);
    // Rewrites the system rc file with the odd directory as tempdir; the other keys are given
    // again because the file is replaced as a whole.
    write_file(news.sys_rc(), "mailserv=uunet\nnodename=wrenhost\nnewsdir=" + news.incoming() +
                                  "\ndomain=wren.example.org\ntempdir=" + odd + "\n");
    std::string a = article("comp.lang.c", "<a@x>", "A");
    put_batch("b1", rnews(a));
    RUN_RESULT r = karto({}, "", path());
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    // Two lines mean two arguments, with the dollar signs, quotes and blanks-to-be of the path
    // still as written.
    EXPECT_EQ(arguments(), "-d\n" + odd + "/$zadaror.z\n");
    EXPECT_EQ(text("complang"), stored(a));
    // These files would appear if a shell had run the commands hidden in the directory name.
    EXPECT_FALSE(file_exists(news.root() + "/pw"));
    EXPECT_FALSE(file_exists(news.root() + "/pw2"));
    EXPECT_TRUE(file_exists(odd + "/$zadaror.z"));
}

TEST_F(KartoRecordedCompress, minus_n_decompresses_the_first_batch_and_stores_nothing) {
    std::string a = article("comp.lang.c", "<a@x>", "A");
    put_batch("b1", rnews(a));
    put_batch("b2", rnews(article("comp.lang.c", "<b@x>", "B")));
    for (const char* flag : {"-n", "-nothing"}) {
        // Removes the record of the pass before, so that each flag has to prove its own call of
        // compress.
        std::remove((installed / "arguments").c_str());
        RUN_RESULT r = karto({flag}, "", path());
        EXPECT_EQ(r.code, 0) << flag;
        EXPECT_EQ(r.out, BANNER + batch_heading("b1") + "decompressed text left in " + work_file() +
                             ", nothing stored\n");
        // The work file holds the first batch alone; the second is neither decompressed into it
        // nor added to it.
        EXPECT_EQ(read_file(work_file()), rnews(a));
        EXPECT_EQ(arguments(), "-d\n" + work_file() + ".z\n");
        // Both batches are still waiting, so the second flag meets the same state as the first.
        EXPECT_EQ(incoming(), (std::vector<std::string>{"b1", "b2"}));
        EXPECT_EQ(text("complang"), "");
        EXPECT_EQ(history(), "");
        EXPECT_FALSE(file_exists(news.root() + "/karto.log"));
    }
}

TEST_F(KartoRecordedCompress, other_arguments_are_ignored) {
    put_batch("b1", rnews(article("comp.lang.c", "<a@x>", "A")));
    // The flag counts when it is the sole argument; with another beside it the run is an ordinary
    // one that stores the batch and removes it.
    RUN_RESULT r = karto({"-n", "extra"}, "", path());
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(incoming().empty());
    EXPECT_NE(text("complang"), "");
}

} // namespace
