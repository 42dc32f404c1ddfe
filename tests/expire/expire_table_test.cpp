// The run as the user sees it: banner, usage, settings, the group table
// with its keys, and the summary.
#include "expire_fixture.h"

namespace {

// Expected whole at the very start of standard output, so the column spacing and the blank line
// after it are part of what is tested.
constexpr char TABLE_HEAD[] =
    "NEWSGROUP                           :      ARTICLES         DELETED\n\n";

// Builds the closing block from the totals over the groups that were processed. Skipped groups add
// nothing, so a run that quits at once expects four zeros.
std::string summary(long deleted, long kb_deleted, long remaining, long kb_remaining) {
    char text[512];
    std::snprintf(
        text, sizeof text,
        "\nOf the newsgroups that were altered:\n\n%7ld articles were deleted\n"
        "%7ld Kb were deleted\n%7ld articles are remaining\n%7ld Kb of text is remaining\n",
        deleted, kb_deleted, remaining, kb_remaining);
    return text;
}

// Rounds to the nearest 1000 bytes, not 1024, with the half going up: 499 bytes give 0, 500 give
// 1, 1499 give 1 and 1500 give 2.
long kb(size_t bytes) {
    return static_cast<long>((bytes + 500) / 1000);
}

class ExpireTable : public ExpireTest {};

TEST_F(ExpireTable, each_group_takes_one_key_and_empty_groups_take_none) {
    ART a_old = old_article("old in c"), a_new = new_article("new in c");
    store("complang", {a_old, a_new});
    store("compstd", {old_article("old in std")});
    store("recautos", {old_article("old car"), new_article("new car")});
    store("junk", {old_article("old junk")});
    // Taken before the run to show that quitting at this group leaves its text as it was, byte for
    // byte.
    std::string autos = read_file(news.text("recautos"));

    // The y processes comp.lang.c, the n skips comp.std.c, sci.space is empty and reads no key,
    // and the Q quits at rec.autos. The last y is spare: a walk that went on past the quit would
    // take it and process another group.
    RUN_RESULT r = expire("14", "ynQy");
    EXPECT_EQ(r.code, 0) << r.err;
    // Each size is the article's text plus 9 bytes, added before the rounding to Kb.
    size_t kept = a_new.text.size() + 9, gone = a_old.text.size() + 9;
    char line[256];
    // The carriage return puts the result over the prompt on the same screen line. What stays
    // comes first, then what was deleted, each as a count and its Kb.
    std::snprintf(line, sizeof line, "\r%-35s :  %4d %5ldKb     %4d %5ldKb", "comp.lang.c", 1,
                  kb(kept), 1, kb(gone));
    // Comparing the whole output also catches a prompt too many, such as one for the empty group.
    EXPECT_EQ(r.out, std::string(TABLE_HEAD) +
                         "comp.lang.c                        , process it: " + line +
                         "\n"
                         "comp.std.c                         , process it: "
                         "\rcomp.std.c                          Area skipped...\n"
                         "sci.space                           is empty. Next newsgroup.\n"
                         "rec.autos                          , process it: "
                         "\rrec.autos                           Area skipped... Quit requested.\n" +
                         summary(1, kb(gone), 1, kb(kept)));
    EXPECT_EQ(r.err,
              "NEWSBASE EXPIRE\nWrenfeld 1.90\xE0 removes old articles and history records\n\n");
    // The low number goes from 0 to 1 only in the group that was confirmed; the skipped one and
    // junk keep 0.
    EXPECT_EQ(view("complang").lo, 1);
    EXPECT_EQ(view("compstd").lo, 0);
    EXPECT_EQ(read_file(news.text("recautos")), autos);
    EXPECT_EQ(view("junk").lo, 0);
}

TEST_F(ExpireTable, the_keys_process_skip_or_quit) {
    // Both groups hold an old and a new article, so a low number of 1 means the group was
    // processed and 0 that it was left alone. The second group tells a skip from a quit: "ny"
    // gives 0 and 1, "qy" gives 0 and 0. Keys other than y and q in either case, here space,
    // carriage return and escape, skip like n.
    struct CASE {
        std::string keys;
        int32_t first_lo, second_lo;
    };
    // The end of the input ends the walk like "q".
    const CASE cases[] = {{"yy", 1, 1},    {"Yy", 1, 1}, {"ny", 0, 1}, {" y", 0, 1}, {"\ry", 0, 1},
                          {"\x1by", 0, 1}, {"qy", 0, 0}, {"Qy", 0, 0}, {"", 0, 0},   {"n", 0, 0}};
    store("complang", {old_article("a"), new_article("b")});
    store("compstd", {old_article("c"), new_article("d")});
    // A processed group stays changed on disk, so each case starts again from this state;
    // otherwise a low number of 1 could be left over from the case before.
    auto before = snapshot();
    for (const CASE& c : cases) {
        restore(before);
        RUN_RESULT r = expire("14", c.keys);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(view("complang").lo, c.first_lo) << "keys \"" << c.keys << "\"";
        EXPECT_EQ(view("compstd").lo, c.second_lo) << "keys \"" << c.keys << "\"";
    }
}

TEST_F(ExpireTable, quit_at_the_first_group_changes_no_group_but_still_expires_the_history) {
    store("complang", {old_article("a")});
    std::string text = read_file(news.text("complang")), index = read_file(news.index("complang"));
    // The stamp of 100 lies far before a limit of 14 days, so the only record has to go and the
    // file ends up empty.
    write_file(news.file("history"), "<old@x> 000000100 comp.lang.c 00000001  junk 00000001  \n");
    RUN_RESULT r = expire("14", "q");
    EXPECT_EQ(r.code, 0);
    // No group was altered, hence the four zeros, although the history did lose its record.
    EXPECT_NE(r.out.find("Area skipped... Quit requested.\n" + summary(0, 0, 0, 0)),
              std::string::npos)
        << r.out;
    EXPECT_EQ(read_file(news.text("complang")), text);
    EXPECT_EQ(read_file(news.index("complang")), index);
    EXPECT_EQ(view("complang").lo, 0);
    EXPECT_EQ(read_file(news.file("history")), "");
}

// A day count that is no number or negative would remove every article of
// the groups confirmed and the whole history: it is refused like a wrong
// argument count.
TEST_F(ExpireTable, a_wrong_argument_count_or_no_day_count_shows_the_usage_and_changes_nothing) {
    store("complang", {old_article("a")});
    write_file(news.file("history"), "<a@x> 700000000 comp.lang.c 00000041  junk 00000001  \n");
    std::string active = news.active(), text = read_file(news.text("complang"));
    // No argument, one too many, a word, an empty text, a negative number, and digits that do not
    // come first.
    for (std::vector<std::string> args :
         {std::vector<std::string>{}, {"14", "extra"}, {"none"}, {""}, {"-7"}, {"days14"}}) {
        // The y is there so that a run that went on in spite of its arguments would process the
        // group and fail the comparisons below.
        RUN_RESULT r = run_program("expire", args, env(), "y");
        EXPECT_EQ(r.code, 255);
        EXPECT_EQ(r.err,
                  "NEWSBASE EXPIRE\nWrenfeld 1.90\xE0 removes old articles and history records\n\n"
                  "usage:  expire <days>\n");
        // Not even the table head appears: the refusal comes before the walk over the groups.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(news.active(), active);
        EXPECT_EQ(read_file(news.text("complang")), text);
        EXPECT_NE(read_file(news.file("history")), "");
    }
}

// The banner's alpha is the PC's byte 0xE0; a UTF-8 locale shows it as
// the character it is. The first locale variable set decides.
TEST_F(ExpireTable, the_banner_shows_the_alpha_as_the_users_locale_does) {
    struct CASE {
        std::map<std::string, std::string> locale;
        std::string version;
    };
    // LANG counts when it is the only one set here, and LC_ALL wins over it in both directions.
    // The second case also spells the character set in lower case without a hyphen.
    for (const CASE& c : {CASE{{{"LANG", "C.UTF-8"}}, "Wrenfeld 1.90\u03b1"},
                          CASE{{{"LC_ALL", "en_US.utf8"}, {"LANG", "C"}}, "Wrenfeld 1.90\u03b1"},
                          CASE{{{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}}, "Wrenfeld 1.90\xE0"}}) {
        auto e = env();
        for (const auto& [name, value] : c.locale) e[name] = value;
        // Without arguments the run ends at the usage, but the banner is printed before that, so
        // no group is needed. Only the start of the error output is compared, as the usage follows
        // it.
        RUN_RESULT r = run_program("expire", {}, e, "");
        std::string head = "NEWSBASE EXPIRE\n" + c.version + " removes";
        EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
    }
}

TEST_F(ExpireTable, incomplete_uupc_settings_are_reported_and_the_run_goes_on) {
    struct CASE {
        std::string user_rc; // empty: UUPCUSRRC unset
        std::string message;
    };
    std::string no_user = " (UUPCSYSRC=" + news.sys_rc() + ", UUPCUSRRC not set)\n";
    std::string user =
        " (UUPCSYSRC=" + news.sys_rc() + ", UUPCUSRRC=" + news.root() + "/user.rc)\n";
    // With no user file each of these keys is reported, in this order, and each line names both
    // settings files.
    std::string no_user_keys;
    for (const char* key :
         {"mailbox", "Signature", "name", "Organization", "Replyto", "Editor", "Home", "Aliases"})
        no_user_keys += std::string("rc key '") + key + "' missing" + no_user;
    // The last two files both lack Replyto. It is reported together with the missing Signature,
    // but when it alone is missing no message is expected.
    const CASE cases[] = {
        {"", "Enviroment variable UUPCUSRRC not defined\nCouldn't read rc info\n" + no_user_keys},
        // eleven key lines: "color" is no key of this build
        {"mailbox=fred\nname=Fred\nOrganization=O\nEditor=vi\nHome=/h\nAliases=a\ncolor textf "
         "red\n",
         "Couldn't read rc info\nrc key 'Signature' missing" + user + "rc key 'Replyto' missing" +
             user},
        {"mailbox=fred\nname=Fred\nOrganization=O\nEditor=vi\nHome=/h\nAliases=a\nSignature=s\n",
         ""},
    };
    store("complang", {old_article("a"), new_article("b")});
    for (const CASE& c : cases) {
        auto e = env();
        // With WRENRDRC emptied, the settings have to come from the two UUPC files.
        e["WRENRDRC"] = "";
        e["UUPCUSRRC"] = "";
        if (!c.user_rc.empty()) {
            write_file(news.root() + "/user.rc", c.user_rc);
            e["UUPCUSRRC"] = news.root() + "/user.rc";
        }
        RUN_RESULT r = run_program("expire", {"14"}, e, "n");
        EXPECT_EQ(r.code, 0);
        std::string banner =
            "NEWSBASE EXPIRE\nWrenfeld 1.90\xE0 removes old articles and history records\n\n";
        EXPECT_EQ(r.err, banner + c.message);
        // A skipped group proves that the run got as far as the prompts after the messages.
        EXPECT_NE(r.out.find("Area skipped..."), std::string::npos);
    }
}

TEST_F(ExpireTable, a_missing_news_directory_stops_the_run) {
    auto e = env();
    e["UUPCNEWS"] = "";
    RUN_RESULT r = run_program("expire", {"14"}, e, "y");
    EXPECT_EQ(r.code, 1);
    // The message with its line feed is exactly 40 characters, so only the end of the error output
    // is compared and whatever comes before it is left open.
    EXPECT_EQ(r.err.substr(r.err.size() - 40), "UUPCNEWS environment variable undefined\n");
}

} // namespace
