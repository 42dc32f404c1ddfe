// A newcomer's road, as the README tells it: init, a real batch, karto,
// and the reader; and every other program runs on the same rc files.
#include "site_fixture.h"

#include "tests/support/newsdir.h"
#include "tests/support/store_rules.h"
#include "tests/support/tmux.h"

namespace {

// Unlike a fixture that calls init in SetUp, this one leaves it to each test, as the tests differ
// in their arguments and one expects init to fail.
class NewSite : public SiteTest {};

// The first subject of a group's index, as the thread list shows it.
std::string first_subject(const std::string& index) {
    std::string line = index.substr(0, index.find('\n'));
    // Skips the blanks from column 28 on and takes at most 30 characters, so the screen is
    // searched for the start of the subject, not all of it. The line needs a nonblank character
    // there, or substr throws.
    return line.substr(line.find_first_not_of(' ', 28), 30);
}

TEST_F(NewSite, files_a_real_batch_with_karto_and_wrenrd_reads_it_with_no_other_step) {
    if (!TmuxTerminal::available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_EQ(init({"--groups", "sci.space,comp.graphics"}).code, 0);
    put_batches("gzip", {"sci.space"});
    RUN_RESULT filed = run("karto");
    ASSERT_EQ(filed.code, 0) << filed.out << filed.err;
    // karto must have used up the batch, not merely have ended with 0.
    EXPECT_TRUE(file_names(incoming()).empty());
    EXPECT_EQ(describe(store_rule_violations(news())), "");
    std::string index = read_file(group_index("scispace"));
    ASSERT_FALSE(index.empty());

    TmuxTerminal term({bin_path("wrenrd")}, env());
    // The reader is a process of its own, so each key waits for the screen it is meant for. ASSERT
    // is used where the next key would otherwise go to the wrong screen.
    ASSERT_TRUE(term.wait_for("Select Newsgroup")) << term.screen();
    ASSERT_TRUE(term.wait_for("sci.space")) << term.screen();
    term.keys({"Down"}); // junk, then sci.space
    term.keys({"Enter"});
    ASSERT_TRUE(term.wait_for("Group: sci.space")) << term.screen();
    EXPECT_TRUE(term.wait_for(first_subject(index))) << term.screen();
    term.keys({"Enter"});
    EXPECT_TRUE(term.wait_for("Article:  1 of")) << term.screen();
    // Three Escapes lead back out: from the article to the threads, from there to the group list,
    // and then out of the program.
    term.keys({"Escape"});
    ASSERT_TRUE(term.wait_for("Group: sci.space")) << term.screen();
    term.keys({"Escape"});
    ASSERT_TRUE(term.wait_for("Select Newsgroup")) << term.screen();
    term.keys({"Escape"});
    EXPECT_EQ(term.wait_for_exit(), 0) << term.screen();
    // Looked at only after the exit, since the read marks are written when the user leaves. The
    // blank after the 1 keeps a number such as 10 from matching.
    EXPECT_NE(read_file(news() + "/fred.nrc").find("sci.space 1 "), std::string::npos);
}

// The rc files hold what each build of the settings loader counts:
// zadaror exactly 11 key lines, expire and grpheal 12 or more.
TEST_F(NewSite, zadaror_expire_and_grpheal_take_its_settings_too) {
    ASSERT_EQ(init({"--groups", "sci.space"}).code, 0);
    put_batches("lzw", {"sci.space"}, true);
    RUN_RESULT unpacked = run("zadaror");
    EXPECT_EQ(unpacked.code, 0) << unpacked.out << unpacked.err;
    EXPECT_EQ(unpacked.err.find("rc info"), std::string::npos) << unpacked.err;
    // grpheal and then expire work on the newsbase zadaror has just filled, so the store rules
    // checked at the end cover what all three did in turn.
    RUN_RESULT healed = run("grpheal", {"sci.space"});
    EXPECT_EQ(healed.code, 0) << healed.err;
    EXPECT_EQ(healed.err.find("rc info"), std::string::npos) << healed.err;
    RUN_RESULT expired = run("expire", {"14"}, "yyyy");
    EXPECT_EQ(expired.code, 0) << expired.err;
    EXPECT_EQ(expired.err.find("rc info"), std::string::npos) << expired.err;
    EXPECT_EQ(describe(store_rule_violations(news())), "");
    EXPECT_EQ(site({"check"}).code, 0);
}

TEST_F(NewSite, init_makes_every_file_and_prints_the_environment) {
    // comp.lang.c is named twice on purpose: it must appear once, in its first place, and not get
    // a second base name.
    RUN_RESULT r = init({"--groups", "comp.lang.c,talk.politics.guns,comp.lang.c"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read_file(news() + "/active"), "junk junk 00000000 00000000\n"
                                             "comp.lang.c complang 00000000 00000000\n"
                                             "talk.politics.guns tpguns 00000000 00000000\n");
    // junk is in the active file but not in ng.
    EXPECT_EQ(read_file(news() + "/ng"), "comp.lang.c\ntalk.politics.guns\n");
    for (const char* base : {"junk", "complang", "tpguns"}) {
        EXPECT_EQ(read_file(group_text(base)), "") << base;
        EXPECT_EQ(read_file(group_index(base)), "") << base;
    }
    EXPECT_EQ(read_file(news() + "/history"), "");
    EXPECT_TRUE(file_exists(root() + "/tmp"));
    EXPECT_TRUE(file_exists(incoming()));
    EXPECT_EQ(env().at("UUPCNEWS"), news());
    EXPECT_EQ(env().at("WRENRDRC"), root() + "/personal.rc");
    EXPECT_EQ(env().at("UUPCUSRRC"), root() + "/personal.rc");
    EXPECT_EQ(env().at("UUPCSYSRC"), root() + "/uupc.rc");
    EXPECT_EQ(env().at("WRENFELD_ROOT"), root());
    // The saved env.sh must give the same variables as the lines init printed. Both sides go
    // through environment_of, so the whole maps can be compared.
    EXPECT_EQ(environment_of(read_file(root() + "/env.sh")), env());
    // every line of the rc files is a comment, empty, or a key with its value
    for (const char* rc : {"/uupc.rc", "/personal.rc"}) {
        std::istringstream in(read_file(root() + rc));
        int keys = 0;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') keys++;
        // The counts are exact because the programs' settings loaders count key lines, so a key
        // added to or dropped from either file fails here.
        EXPECT_EQ(keys, std::string(rc) == "/uupc.rc" ? 5 : 7) << rc;
    }
}

TEST_F(NewSite, init_refuses_what_the_rc_files_cannot_hold_and_never_writes_over_a_site) {
    // The fixture's init already passes a good --node, --domain and --neighbour, and these
    // arguments come after them, so the cases rely on the later value winning. An empty
    // --neighbour thus replaces "uunet" and counts as not given.
    struct CASE {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--node", "a-node-name-too-long"}, "--node 'a-node-name-too-long' must be one word"},
        {{"--domain", "two words"}, "--domain 'two words' must be one word"},
        {{"--neighbour", ""}, "--neighbour is needed"},
        {{"--groups", "comp.lang.c,bad group"}, "group 'bad group'"},
        {{"--colour", "x"}, "unknown argument '--colour'"},
    };
    for (const CASE& c : cases) {
        RUN_RESULT r = init(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // No directory may be left behind, so the arguments have to be checked before anything is
        // made. It also lets the next case start from nothing.
        EXPECT_FALSE(file_exists(root())) << c.says;
    }
    ASSERT_EQ(init().code, 0);
    // A marker no init would write, so that any rewrite of the active file shows. The refusal ends
    // with 1, where bad arguments end with 2.
    write_file(news() + "/active", "kept\n");
    RUN_RESULT again = init();
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find(news() + " is there already"), std::string::npos) << again.err;
    EXPECT_EQ(read_file(news() + "/active"), "kept\n");
}

} // namespace
