// wrenfeld-site add-group and remove-group, and the base names of the
// groups' files.
#include "site_fixture.h"

#include "site/site.h"
#include "tests/support/newsdir.h"

using namespace site;

namespace {

// Expected names have at most eight characters, in lower case. A taken name gives up its last
// letter to a digit: with complang taken the next is complan1, and with both taken it is complan2.
// A name with nothing usable in it, such as "+++", falls back to "group".
TEST(BaseNames, come_from_the_group_name_and_are_numbered_when_taken) {
    struct CASE {
        const char* group;
        std::vector<std::string> taken;
        const char* base;
    } cases[] = {
        {"comp.graphics", {}, "compgrap"},
        {"comp.lang.c", {}, "complang"},
        {"talk.politics.guns", {}, "tpguns"},
        {"comp.os.msdos.programmer", {}, "comprogr"},
        {"junk", {}, "junk"},
        {"Alt.Binaries.X", {}, "altbinar"},
        {"comp.lang.c++", {"complang"}, "complan1"},
        {"comp.lang.c", {"complang", "complan1"}, "complan2"},
        {"+++", {}, "group"},
    };
    for (const CASE& c : cases) EXPECT_EQ(choose_base_name(c.group, c.taken), c.base) << c.group;
}

TEST(GroupNames, that_a_line_of_the_active_file_cannot_hold_are_refused) {
    std::string why;
    EXPECT_TRUE(valid_group_name("comp.lang.c", &why));
    // Blanks and tabs would split the fields of an active line such as "comp.lang.c complang
    // 00000000 00000000", and a comma separates names in the --groups list. The empty name and one
    // of 60 letters are refused as well.
    for (const std::string& bad :
         {std::string(), std::string("two words"), std::string("a,b"), std::string("a:b"),
          std::string("a/b"), std::string(60, 'g'), std::string("tab\there")})
        EXPECT_FALSE(valid_group_name(bad, &why)) << bad;
}

class Groups : public SiteTest {
  protected:
    // Each test starts from the same two groups, since init adds junk by itself, and comp.lang.c
    // already holds the base name complang. A failed ASSERT here keeps the test body from running.
    void SetUp() override { ASSERT_EQ(init({"--groups", "comp.lang.c"}).code, 0); }
    // Reads the file afresh at each call, so a string kept from an earlier call can be compared
    // with a later one.
    std::string active() const { return read_file(news() + "/active"); }
};

TEST_F(Groups, an_added_group_gets_files_of_its_own_and_takes_articles_at_once) {
    RUN_RESULT r = site({"add-group", "comp.lang.c++", "sci.space"});
    ASSERT_EQ(r.code, 0) << r.err;
    // comp.lang.c++ would also come out as complang, which comp.lang.c has, so it gets complan1.
    // New groups go to the end, in the order of the arguments.
    EXPECT_EQ(active(), "junk junk 00000000 00000000\n"
                        "comp.lang.c complang 00000000 00000000\n"
                        "comp.lang.c++ complan1 00000000 00000000\n"
                        "sci.space scispace 00000000 00000000\n");
    EXPECT_EQ(read_file(news() + "/ng"), "comp.lang.c\ncomp.lang.c++\nsci.space\n");
    EXPECT_TRUE(file_exists(group_index("complan1")));
    put_batches("gzip", {"sci.space"});
    ASSERT_EQ(run("karto").code, 0);
    // The last number moves from 00000000 to 00000040 after one run of karto, with no step between
    // add-group and the filing.
    EXPECT_NE(active().find("sci.space scispace 00000000 00000040\n"), std::string::npos);
}

TEST_F(Groups, adding_a_group_that_is_there_makes_only_its_missing_files) {
    // One file is changed and the other deleted, so the test can tell making a missing file from
    // making both anew: the text must still say "kept" and the index must come back empty.
    write_file(group_text("complang"), "kept\n");
    std::remove(group_index("complang").c_str());
    std::string before = active();
    // The name is matched without regard to case, and the message gives it as the active file
    // spells it.
    RUN_RESULT r = site({"add-group", "COMP.LANG.C"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "wrenfeld-site: made the missing files of comp.lang.c\n");
    EXPECT_EQ(read_file(group_text("complang")), "kept\n");
    EXPECT_EQ(read_file(group_index("complang")), "");
    EXPECT_EQ(active(), before);
}

TEST_F(Groups, a_name_the_files_cannot_hold_is_refused_and_nothing_changes) {
    std::string before = active();
    RUN_RESULT r = site({"add-group", "bad name"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("group 'bad name': a group name has no blanks"), std::string::npos);
    EXPECT_EQ(active(), before);
}

TEST_F(Groups, a_removed_group_goes_from_the_active_file_and_ng_and_keeps_its_files) {
    ASSERT_EQ(site({"add-group", "sci.space"}).code, 0);
    write_file(group_text("complang"), "articles\n");
    // The answer comes from standard input because --yes is not given, and the program echoes it
    // after the question.
    RUN_RESULT no = site({"remove-group", "comp.lang.c"}, "n");
    EXPECT_EQ(no.out, "Remove comp.lang.c (0 articles) from the site (y/n)? n\n"
                      "wrenfeld-site: comp.lang.c stays\n");
    EXPECT_NE(active().find("comp.lang.c "), std::string::npos);

    RUN_RESULT yes = site({"remove-group", "comp.lang.c"}, "y");
    EXPECT_EQ(yes.code, 0) << yes.err;
    EXPECT_EQ(active(), "junk junk 00000000 00000000\nsci.space scispace 00000000 00000000\n");
    EXPECT_EQ(read_file(news() + "/ng"), "sci.space\n");
    EXPECT_EQ(read_file(group_text("complang")), "articles\n");
    EXPECT_EQ(site({"check"}).code, 0);
    // a group added later under the same name gets other files
    ASSERT_EQ(site({"add-group", "comp.lang.c"}).code, 0);
    // complang is no longer in the active file, but the removed group's files are still on disk,
    // so the name counts as taken. Otherwise the new group would start on the old group's
    // articles.
    EXPECT_NE(active().find("comp.lang.c complan1 "), std::string::npos);
}

TEST_F(Groups, remove_group_deletes_the_files_when_told_and_junk_stays) {
    RUN_RESULT r = site({"remove-group", "comp.lang.c", "--yes", "--delete-files"});
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(file_exists(group_text("complang")));
    EXPECT_FALSE(file_exists(group_index("complang")));
    // Not even --yes removes junk. This refusal and that of the unknown group both end with code 1
    // and leave the active file alone.
    RUN_RESULT junk = site({"remove-group", "junk", "--yes"});
    EXPECT_EQ(junk.code, 1);
    EXPECT_EQ(junk.err, "wrenfeld-site: junk stays: the articles of no known group go there\n");
    RUN_RESULT unknown = site({"remove-group", "alt.none", "--yes"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_EQ(active(), "junk junk 00000000 00000000\n");
}

} // namespace
