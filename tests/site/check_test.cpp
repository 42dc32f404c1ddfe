// wrenfeld-site check: each fault of a site with the commands that mend
// it, and --heal, after which the site keeps the store rules again.
#include "site_fixture.h"

#include "tests/support/newsdir.h"
#include "tests/support/store_rules.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>

namespace {

// Starts every test from a site with articles filed by karto, at least 11 in sci.space, so there
// are lines to cut. Its helpers are public because the fault cases, which are no members, damage
// the site through them.
class Check : public SiteTest {
  public:
    void SetUp() override {
        ASSERT_EQ(init({"--groups", "sci.space,sci.astro"}).code, 0);
        put_batches("gzip", {"sci.space"});
        ASSERT_EQ(run("karto").code, 0);
        articles = indexed_articles(news(), group("sci.space")).size();
        ASSERT_GT(articles, 10u);
    }
    GROUP_ENTRY group(const std::string& name) const {
        for (const GROUP_ENTRY& g : active_groups(news()))
            if (g.group == name) return g;
        return {};
    }
    // Takes lines off a file's end or out of its middle.
    void cut_line(const std::string& path, size_t k) {
        std::string text = read_file(path);
        size_t start = 0;
        for (size_t i = 0; i < k; i++) start = text.find('\n', start) + 1;
        text.erase(start, text.find('\n', start) + 1 - start);
        write_file(path, text);
    }
    // expire, a month on, killed right behind the rename of sci.space's
    // new index, before its new text's: the group's rewrite is half done.
    void stop_expire_between_its_renames() {
        // A copy, so that the later clock and the fault reach this one expire and not the site
        // commands that run after it. this-> is needed because the variable hides the method.
        std::map<std::string, std::string> env = this->env();
        env["WRENFELD_CLOCK"] = std::to_string(std::time(nullptr) + 30 * 86400);
        env["WRENFELD_FAULTS"] = "killrename=scispace.IDX@1";
        RUN_RESULT r = run_program("expire", {"14"}, env, "yyyyyyyy", root());
        // The run must have failed and left its .RWR file, or the case would go on with a site
        // that is not half rewritten.
        ASSERT_NE(r.code, 0) << r.err;
        ASSERT_TRUE(std::filesystem::exists(newsbase("scispace.RWR"))) << r.err;
    }
    size_t articles = 0;
};

// One way to break a site: make does the damage, and says holds the lines that check must print
// for it.
struct FAULT_CASE {
    const char* name;
    std::function<void(Check&)> make;
    // what the list says, each the start of a line; "$NEWS": the news
    // directory, "$SITE": the site
    std::vector<std::string> says;
    bool articles_back; // --heal gives every article back
};

// GoogleTest finds this by the argument's type, so it must stay in the type's namespace; failures
// then show the name and not the raw bytes.
void PrintTo(const FAULT_CASE& c, std::ostream* os) {
    *os << c.name;
}

class Faults : public Check, public ::testing::WithParamInterface<FAULT_CASE> {
  protected:
    // Each loop runs until its mark is gone, so the paths put in must not contain the marks
    // themselves. The 5 is the length of either mark.
    std::string expand(std::string text) const {
        for (size_t at; (at = text.find("$NEWS")) != std::string::npos;)
            text.replace(at, 5, news());
        for (size_t at; (at = text.find("$SITE")) != std::string::npos;)
            text.replace(at, 5, root());
        return text;
    }
};

// Damages the site, then takes three steps: a plain check must list the fault and exit 1, --heal
// must mend it and exit 0, and a second check must find nothing. The store rules are then tested
// separately, so a check that overlooks damage does not pass by its own word.
TEST_P(Faults, are_listed_with_their_mends_and_healed) {
    const FAULT_CASE& c = GetParam();
    c.make(*this);
    RUN_RESULT listed = site({"check"});
    // The newline in front lets the first line match too, since each wanted text is searched with
    // a newline before it to pin it to a line start.
    listed.out = "\n" + listed.out;
    EXPECT_EQ(listed.code, 1);
    for (const std::string& line : c.says)
        EXPECT_NE(listed.out.find("\n" + expand(line)), std::string::npos)
            << expand(line) << "\n in:\n"
            << listed.out;
    EXPECT_NE(listed.out.find("; wrenfeld-site check --heal runs the mending commands\n"),
              std::string::npos);

    RUN_RESULT healed = site({"check", "--heal"});
    EXPECT_EQ(healed.code, 0) << healed.out << healed.err;
    EXPECT_NE(healed.out.find("wrenfeld-site: the site of " + news() + "/ is sound\n"),
              std::string::npos)
        << healed.out;
    EXPECT_EQ(site({"check"}).code, 0);
    EXPECT_EQ(describe(store_rule_violations(news())), "");
    // Only sci.space is counted. The flag is false where articles went with the text file or with
    // the expire run.
    if (c.articles_back) {
        EXPECT_EQ(indexed_articles(news(), group("sci.space")).size(), articles);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Site, Faults,
    ::testing::Values(
        FAULT_CASE{"a_deleted_index_file",
                   [](Check& t) { std::remove(t.group_index("scispace").c_str()); },
                   {"fault: group sci.space: index file $NEWS/newsbase/scispace.IDX is missing",
                    "  mend: grpheal sci.space"},
                   true},
        FAULT_CASE{"an_index_out_of_step",
                   [](Check& t) { t.cut_line(t.group_index("scispace"), 1); },
                   {"fault: group sci.space: the index $NEWS/newsbase/scispace.IDX is out of "
                    "step: index line 2 is numbered 3 where 2 belongs",
                    "  mend: grpheal sci.space"},
                   true},
        FAULT_CASE{"an_index_a_line_short",
                   [](Check& t) { t.cut_line(t.group_index("scispace"), t.articles - 1); },
                   {"fault: group sci.space: the index $NEWS/newsbase/scispace.IDX is out of "
                    "step: the index has 39 lines for 40 articles",
                    "  mend: grpheal sci.space"},
                   true},
        FAULT_CASE{"an_index_pointing_into_an_article",
                   [](Check& t) {
                       std::string index = read_file(t.group_index("scispace"));
                       // The offset is the first field of an index line, 8 digits wide. Putting
                       // 100 into the second line points inside an article, and the equal width
                       // leaves the other fields alone.
                       size_t second = index.find('\n') + 1;
                       index.replace(second, 8, "00000100");
                       write_file(t.group_index("scispace"), index);
                   },
                   {"fault: group sci.space: the index $NEWS/newsbase/scispace.IDX is out of "
                    "step: index line 2: offset 100 is not the start of an article",
                    "  mend: grpheal sci.space"},
                   true},
        FAULT_CASE{"a_deleted_text_file",
                   [](Check& t) { std::remove(t.group_text("scispace").c_str()); },
                   {"fault: group sci.space: text file $NEWS/newsbase/scispace is missing (its "
                    "articles are lost)",
                    "  mend: wrenfeld-site add-group sci.space", "  mend: grpheal sci.space"},
                   false},
        FAULT_CASE{"the_files_of_junk_deleted",
                   [](Check& t) {
                       // Both files go, and add-group is expected to make them again;
                       // articles_back still holds, as it counts sci.space.
                       std::remove(t.group_text("junk").c_str());
                       std::remove(t.group_index("junk").c_str());
                   },
                   {"fault: group junk: text file $NEWS/newsbase/junk is missing",
                    "  mend: wrenfeld-site add-group junk"},
                   true},
        FAULT_CASE{"no_junk_in_the_active_file",
                   [](Check& t) { t.cut_line(t.news() + "/active", 0); },
                   {"fault: there is no group junk in $NEWS/active (the articles of no known "
                    "group go there)",
                    "  mend: wrenfeld-site add-group junk"},
                   true},
        FAULT_CASE{"a_missing_history",
                   [](Check& t) { std::remove((t.news() + "/history").c_str()); },
                   {"fault: the history $NEWS/history is missing (wrenrd needs it, empty or not)",
                    "  mend: touch $NEWS/history"},
                   true},
        FAULT_CASE{"a_history_record_naming_another_article",
                   [](Check& t) {
                       // Only the number changes, 18 characters for 18, so the record keeps its
                       // form but names article 2 where it named article 1. Only the first match
                       // is touched, hence the 1 record in the report.
                       std::string history = read_file(t.news() + "/history");
                       size_t at = history.find("sci.astro 00000001");
                       ASSERT_NE(at, std::string::npos);
                       history.replace(at, 18, "sci.astro 00000002");
                       write_file(t.news() + "/history", history);
                   },
                   {"fault: the history $NEWS/history has 1 record that names another article as "
                    "a copy: <",
                    "  mend: wrenfeld-site mend-history"},
                   true},
        FAULT_CASE{"a_stale_lock",
                   [](Check& t) { write_file(t.news() + "/lock", "karto 999999999\n"); },
                   {"fault: the newsbase lock $NEWS/lock names karto, pid 999999999, which no "
                    "longer holds it",
                    "  mend: wrenfeld-site clear-lock"},
                   true},
        FAULT_CASE{"a_half_done_expire_rewrite",
                   [](Check& t) { t.stop_expire_between_its_renames(); },
                   {"fault: group sci.space: a rewrite that a stopped expire or grpheal left is "
                    "unfinished ($NEWS/newsbase/scispace.RWR)",
                    "  mend: wrenfeld-site recover sci.space"},
                   false},
        FAULT_CASE{"a_missing_incoming_directory",
                   [](Check& t) { std::filesystem::remove_all(t.incoming()); },
                   {"fault: the incoming directory (rc key newsdir) $SITE/incoming is missing",
                    "  mend: mkdir -p $SITE/incoming"},
                   true}),
    [](const ::testing::TestParamInfo<FAULT_CASE>& info) { return std::string(info.param.name); });

TEST_F(Check, a_sound_site_passes) {
    RUN_RESULT r = site({"check"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, "wrenfeld-site: the site of " + news() + "/ is sound\n");
}

TEST_F(Check, lines_a_stopped_run_left_beyond_the_counted_ones_pass) {
    append_file(group_index("scispace"), "00999999 00000041 000000001 uncounted\n0000");
    EXPECT_EQ(site({"check"}).code, 0);
}

// A missing rc key is named for each build that misses it, with the files
// it read; no command mends it.
TEST_F(Check, a_missing_rc_key_is_named_for_every_program_that_needs_it) {
    std::string rc = read_file(root() + "/uupc.rc");
    size_t at = rc.find("tempdir=");
    write_file(root() + "/uupc.rc", rc.substr(0, at) + rc.substr(rc.find('\n', at) + 1));
    RUN_RESULT r = site({"check"});
    EXPECT_EQ(r.code, 1);
    // The files are named in the order of each build: expire and zadaror with UUPCSYSRC first, the
    // other three with WRENRDRC first.
    std::string older = " (UUPCSYSRC=" + root() + "/uupc.rc, UUPCUSRRC=" + root() + "/personal.rc)";
    std::string current =
        " (WRENRDRC=" + root() + "/personal.rc, UUPCSYSRC=" + root() + "/uupc.rc)";
    for (const std::string& line :
         {"fault: settings of expire: rc key 'tempdir' missing" + older,
          "fault: settings of zadaror: rc key 'tempdir' missing" + older,
          "fault: settings of karto, wrenrd and grpheal: rc key 'tempdir' missing" + current})
        EXPECT_NE(r.out.find(line + "\n  mend by hand: "), std::string::npos) << line << r.out;
    // No command can supply the value, so the closing hint to --heal must be absent and --heal
    // itself must still exit 1.
    EXPECT_EQ(r.out.find("--heal"), std::string::npos);
    EXPECT_EQ(site({"check", "--heal"}).code, 1);
}

TEST_F(Check, two_groups_that_share_their_files_are_a_fault_to_mend_by_hand) {
    // The new line names scispace, the files sci.space already uses, with the same last number 40.
    append_file(news() + "/active", "sci.physics scispace 00000000 00000040\n");
    RUN_RESULT r = site({"check"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("fault: groups sci.space and sci.physics share the files scispace\n"),
              std::string::npos)
        << r.out;
}

TEST_F(Check, without_a_site_it_says_what_makes_one) {
    std::filesystem::remove_all(news());
    RUN_RESULT r = site({"check"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("fault: the news directory " + news() +
                         "/ (UUPCNEWS) is missing\n"
                         "  mend by hand: wrenfeld-site init makes a site"),
              std::string::npos)
        << r.out;
}

} // namespace
