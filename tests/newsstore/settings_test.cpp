/*
 * Checks how load_stuff turns rc files and environment variables into the global my_stuff and the
 * colour variables. The fixture points the environment at files in a temporary directory, and
 * load() writes them and returns the result of load_stuff: 1 when enough key lines were found, 0
 * otherwise. Because the results are global, reset_store must run between two loads in one test.
 * The store profile decides which files are read, which keys count and how many are needed.
 */
#include "newsstore/newsstore.h"
#include "tests/support/files.h"
#include "tests/support/newsdir.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Resets the global store on both sides of a test, and sets the variables afresh each time, so a
// test may unset or change them freely.
class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_store();
        ::setenv("UUPCNEWS", "C:\\NEWS", 1);
        ::setenv("WRENRDRC", (dir / "reader.rc").c_str(), 1);
        ::setenv("UUPCSYSRC", (dir / "system.rc").c_str(), 1);
        ::setenv("UUPCUSRRC", (dir / "user.rc").c_str(), 1);
    }
    void TearDown() override { reset_store(); }
    // Rewrites all three files on each call, so text from an earlier load in the same test cannot
    // linger. The default profile reads the reader and system files; the user file matters to the
    // other profiles.
    int16_t load(const std::string& reader, const std::string& system,
                 const std::string& user = "") {
        write_file(dir / "reader.rc", reader);
        write_file(dir / "system.rc", system);
        write_file(dir / "user.rc", user);
        return load_stuff();
    }
    TempDir dir;
};

// Both blocks hold six key lines, so that tests can reach or miss a limit by adding or leaving out
// single lines.
const char SIX_KEYS_A[] = "mailserv uunet\nnodename wren\nnewsdir C:\\UUPC\\NEWS\ndomain wren.org\n"
                          "tempdir C:\\TMP\nmailbox fred\n";
const char SIX_KEYS_B[] =
    "Signature sig\nname=Fred Q Public\nOrganization Wren Site\nReplyto fred@wren.org\n"
    "Editor vi %s\nHome C:\\HOME\n";

// Six and six make exactly the twelve needed. news_dir comes from UUPCNEWS and gets a backslash,
// while the newsdir line fills incoming_dir and gets a slash.
TEST_F(Settings, twelve_key_lines_over_both_files_are_enough) {
    EXPECT_EQ(load(SIX_KEYS_A, SIX_KEYS_B), 1);
    EXPECT_STREQ(my_stuff.news_dir, "C:\\NEWS\\");
    EXPECT_STREQ(my_stuff.incoming_dir, "C:\\UUPC\\NEWS/");
    EXPECT_STREQ(my_stuff.temp_name, "C:\\TMP/$zadaror");
    EXPECT_STREQ(my_stuff.temp_str, "C:\\TMP");
    EXPECT_STREQ(my_stuff.my_name, "Fred Q Public");
    EXPECT_STREQ(my_stuff.editor, "vi %s");
    EXPECT_STREQ(my_stuff.home, "C:\\HOME/");
    EXPECT_STREQ(my_stuff.replydomain, "");
}

// Six and five make eleven, one short. Repeating mailbox makes twelve because lines are counted,
// not distinct keys, and the later value replaces the earlier one.
TEST_F(Settings, eleven_key_lines_are_not_enough_and_a_repeated_key_counts_twice) {
    EXPECT_EQ(load(SIX_KEYS_A, "Signature sig\nname x\nOrganization o\nEditor e\nHome h\n"), 0);
    reset_store();
    EXPECT_EQ(load(std::string(SIX_KEYS_A) + "mailbox wilma\n",
                   "Signature s\nname x\nOrganization o\nHome h\nEditor e\n"),
              1);
    EXPECT_STREQ(my_stuff.user, "wilma");
}

// One key per file is far too few for a result of 1, but the values are stored all the same.
TEST_F(Settings, the_system_file_is_read_second_and_wins) {
    load("nodename first\n", "nodename second\n");
    EXPECT_STREQ(my_stuff.my_site, "second");
}

// Calls load_stuff directly, as load() would write the files. A missing variable does not keep the
// second file from being tried, so both messages appear in order. A news directory that already
// ends in a backslash gets no second one.
TEST_F(Settings, no_readable_rc_file_leaves_only_the_news_dir_and_the_reply_default) {
    ::setenv("UUPCNEWS", "C:\\NEWS\\", 1);
    ::unsetenv("WRENRDRC");
    ::setenv("UUPCSYSRC", (dir / "missing.rc").c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_stuff(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Enviroment variable WRENRDRC not defined\nCannot open " + (dir / "missing.rc") +
                       ": No such file or directory\n");
    EXPECT_STREQ(my_stuff.news_dir, "C:\\NEWS\\");
    EXPECT_STREQ(my_stuff.replyuser, "-none-");
    EXPECT_STREQ(my_stuff.user, "");
    EXPECT_EQ(headb, 7);
    EXPECT_EQ(msgf, 0);
}

struct LINE_CASE {
    const char* name;
    std::string rc;
    // A function and not a value, because the setting must be read after the load and not when the
    // table is built.
    std::function<std::string()> field;
    const char* expected;
};

class SettingsLine : public Settings, public ::testing::WithParamInterface<LINE_CASE> {};

TEST_P(SettingsLine, stores_the_value_as_the_key_says) {
    // The result is ignored: these few lines cannot reach twelve keys.
    load(GetParam().rc, "");
    EXPECT_EQ(GetParam().field(), GetParam().expected);
}

// Turns a colour into text so that colour cases fit the same string comparison as the others.
std::string colour(int16_t c) {
    return std::to_string(c);
}

// For a directory only a final backslash counts as an ending, so a final slash is doubled. An
// equals sign acts as a blank, and runs of blanks shrink to one. Colour variables are matched by
// their first four letters with case, so msgfoo sets msgf but TEXTB sets nothing; colour names
// need three letters in either case. A plus adds 8: blue is 1, white+ is 15, and an unknown name
// counts as 0, which makes pink+ 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLine,
    ::testing::Values(
        LINE_CASE{"newsdir_with_backslash", "newsdir C:\\UUPC\\NEWS\\\n",
                  [] { return std::string(my_stuff.incoming_dir); }, "C:\\UUPC\\NEWS\\"},
        LINE_CASE{"newsdir_with_slash", "newsdir C:/UUPC/NEWS/\n",
                  [] { return std::string(my_stuff.incoming_dir); }, "C:/UUPC/NEWS//"},
        LINE_CASE{"name_with_equals", "name=John=Q  Public\n",
                  [] { return std::string(my_stuff.my_name); }, "John Q Public"},
        LINE_CASE{"keyword_case", "NodeName wren\n", [] { return std::string(my_stuff.my_site); },
                  "wren"},
        LINE_CASE{"comment", "# nodename x\n#nodename y\n",
                  [] { return std::string(my_stuff.my_site); }, ""},
        LINE_CASE{"tab_is_no_separator", "nodename\twren\n",
                  [] { return std::string(my_stuff.my_site); }, ""},
        LINE_CASE{"key_without_value", "nodename\n", [] { return std::string(my_stuff.my_site); },
                  ""},
        LINE_CASE{"value_cut_to_field", "domain " + std::string(100, 'd') + "\n",
                  [] { return std::to_string(std::string(my_stuff.my_domain).size()); }, "79"},
        LINE_CASE{"colour_bright", "color textb red+\n", [] { return colour(textb); }, "12"},
        LINE_CASE{"colour_name_case_counts", "color TEXTB red\n", [] { return colour(textb); },
                  "0"},
        LINE_CASE{"colour_four_letters", "color msgfoo blue\n", [] { return colour(msgf); }, "1"},
        LINE_CASE{"colour_touching_equals", "color headf=Yellow+\n", [] { return colour(headf); },
                  "14"},
        LINE_CASE{"colour_equals_between_blanks", "color headf red\ncolor headf = blue\n",
                  [] { return colour(headf); }, "1"},
        LINE_CASE{"colour_equals_before_the_word", "color textf =white+\n",
                  [] { return colour(textf); }, "15"},
        LINE_CASE{"colour_unknown_bright", "color helpb pink+\n", [] { return colour(helpb); },
                  "8"},
        LINE_CASE{"colour_three_letters", "color helpf whi+\n", [] { return colour(helpf); },
                  "15"}),
    [](const ::testing::TestParamInfo<LINE_CASE>& info) { return std::string(info.param.name); });

// Eleven key lines plus the colour line would give 1 if colours counted.
TEST_F(Settings, colour_lines_do_not_count_as_keys) {
    std::string rc =
        std::string(SIX_KEYS_A) + "Signature s\nname x\nOrganization o\nEditor e\nHome h\n";
    EXPECT_EQ(load(rc + "color textf red\n", ""), 0);
}

// Charset says how the reader reads text that declares no character set:
// ISO-8859-1 unless a line says otherwise, and such a line is no key line.
TEST_F(Settings, charset_is_iso_8859_1_unless_set_and_does_not_count_as_a_key) {
    // Eleven key lines again, one short of enough, so a Charset line that counted would turn the 0
    // into 1.
    std::string rc =
        std::string(SIX_KEYS_A) + "Signature s\nname x\nOrganization o\nEditor e\nHome h\n";
    EXPECT_EQ(load(rc, ""), 0);
    EXPECT_STREQ(my_stuff.charset, "ISO-8859-1");
    reset_store();
    EXPECT_EQ(load(rc + "Charset KOI8-R\n", ""), 0);
    EXPECT_STREQ(my_stuff.charset, "KOI8-R");
    reset_store();
    EXPECT_EQ(load(std::string(SIX_KEYS_A) + "charset=cp437\n", SIX_KEYS_B), 1);
    EXPECT_STREQ(my_stuff.charset, "cp437");
}

// This profile skips the reader file, so its nodename must not appear, and takes the system and
// user files. It joins the temporary name with a backslash where the default uses a slash.
TEST_F(Settings, the_expire_build_reads_the_uupc_files_and_keeps_no_tempdir_copy) {
    use_store_profile(expire_profile);
    EXPECT_EQ(load("nodename ignored\n", SIX_KEYS_A, SIX_KEYS_B), 1);
    EXPECT_STREQ(my_stuff.temp_name, "C:\\TMP\\$zadaror");
    EXPECT_STREQ(my_stuff.temp_str, "");
    EXPECT_STREQ(my_stuff.my_site, "wren");
}

TEST_F(Settings, the_zadaror_build_needs_exactly_eleven_of_its_keys) {
    const char user[] = "Signature s\nname x\nOrganization o\nEditor e\nHome h\n";
    use_store_profile(zadaror_profile);
    // Six and five make eleven. Replyto, Aliases and color are no keys of this profile: they are
    // neither counted nor stored.
    EXPECT_EQ(load("", SIX_KEYS_A, std::string(user) + "Replyto r\nAliases a\ncolor textb red\n"),
              1);
    EXPECT_STREQ(my_stuff.replyuser, "");
    EXPECT_STREQ(my_stuff.alias_file, "");
    EXPECT_EQ(textb, 0);
    reset_store();
    use_store_profile(zadaror_profile);
    // A twelfth key line gives 0, so the count must match exactly and is not a minimum.
    EXPECT_EQ(load("", SIX_KEYS_A, std::string(user) + "Home again\n"), 0);
}

// The two patterns differ in the final newline, which the expire profile prints and the default
// does not. Each exit happens in a child process, so the test can go on to the second profile.
TEST_F(Settings, no_news_directory_stops_the_program) {
    ::unsetenv("UUPCNEWS");
    EXPECT_EXIT(load_stuff(), ::testing::ExitedWithCode(1),
                "^UUPCNEWS environment variable undefined$");
    use_store_profile(expire_profile);
    EXPECT_EXIT(load_stuff(), ::testing::ExitedWithCode(1),
                "^UUPCNEWS environment variable undefined\n$");
}

} // namespace
