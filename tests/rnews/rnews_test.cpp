// rnews, as the UUCP side runs it for an incoming news job: the batch on
// its standard input goes whole into the incoming directory under a new
// name, or nothing does; karto then files it.
#include "tests/support/files.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

class Rnews : public ::testing::Test {
  protected:
    // rnews with the environment uuxqt gives a command: no UUPC variables,
    // unless the test names the system rc file.
    RUN_RESULT rnews(const std::string& input, const std::string& faults = "",
                     bool with_sys_rc = true) const {
        std::map<std::string, std::string> env{{"UUPCSYSRC", with_sys_rc ? news.sys_rc() : ""},
                                               {"UUPCNEWS", ""},
                                               {"WRENRDRC", ""},
                                               {"UUPCUSRRC", ""},
                                               {"WRENFELD_FAULTS", faults}};
        return run_program(program, {}, env, input);
    }

    // Every name in the incoming directory, dot-names included.
    std::vector<std::string> everything() const { return file_names(news.incoming()); }

    NewsDir news;
    std::string program = "rnews";
};

std::string sample_batch(size_t size) {
    std::string bytes;
    for (unsigned x = 7; bytes.size() < size; x = x * 1103515245 + 12345)
        bytes += static_cast<char>(x >> 16);
    return bytes;
}

TEST_F(Rnews, keeps_the_batch_whole_under_a_new_name_and_says_so_with_0) {
    std::string batch = sample_batch(3 << 20);
    RUN_RESULT r = rnews(batch);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> names = everything();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0][0], 'r');
    EXPECT_EQ(read_file(news.incoming() + "/" + names[0]), batch);
}

TEST_F(Rnews, every_batch_gets_a_name_of_its_own) {
    for (const char* text : {"first\n", "second\n", "third\n"}) ASSERT_EQ(rnews(text).code, 0);
    std::set<std::string> kept;
    for (const std::string& name : batch_names(news.incoming()))
        kept.insert(read_file(news.incoming() + "/" + name));
    EXPECT_EQ(kept, (std::set<std::string>{"first\n", "second\n", "third\n"}));
}

TEST_F(Rnews, an_empty_job_leaves_nothing) {
    EXPECT_EQ(rnews("").code, 0);
    EXPECT_EQ(everything(), std::vector<std::string>{});
}

// uuxqt clears the environment: the settings then come from "rnews.rc"
// beside the program.
TEST_F(Rnews, without_uupcsysrc_reads_the_settings_beside_it) {
    TempDir installed;
    program = installed / "rnews";
    std::filesystem::copy_file(bin_path("rnews"), program);
    EXPECT_EQ(rnews("x\n", "", false).code, 1);
    write_file(installed / "rnews.rc", read_file(news.sys_rc()));
    RUN_RESULT r = rnews("x\n", "", false);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(batch_names(news.incoming()).size(), 1u);
}

struct FAILURE {
    const char* name;
    const char* faults;
    std::string said;
};

class RnewsFails : public Rnews, public ::testing::WithParamInterface<FAILURE> {};

// A batch that cannot be kept whole is not kept at all: exit 1 (uuxqt
// then reports the job as failed), the reason on standard error, and
// nothing in the incoming directory for karto to take half.
TEST_P(RnewsFails, keeps_nothing_and_says_why_with_1) {
    const FAILURE& c = GetParam();
    RUN_RESULT r = rnews(sample_batch(200000), c.faults);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(everything(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    , RnewsFails,
    ::testing::Values(FAILURE{"a_full_disk", "fill@100000", "No space left on device"},
                      FAILURE{"a_failed_rename", "rename=/r", "rnews: cannot rename "},
                      FAILURE{"an_incoming_directory_it_cannot_write", "open=/.r",
                              "rnews: cannot make "}),
    [](const ::testing::TestParamInfo<FAILURE>& info) { return std::string(info.param.name); });

TEST_F(Rnews, a_missing_incoming_directory_keeps_nothing) {
    std::filesystem::remove_all(news.incoming());
    RUN_RESULT r = rnews("x\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("rnews: cannot make " + news.incoming() + "/."), std::string::npos)
        << r.err;
}

TEST_F(Rnews, karto_files_the_batch_it_leaves) {
    std::string article = "Path: feed!origin\nNewsgroups: comp.lang.c\nSubject: Via rnews\n"
                          "Message-ID: <r@x>\n\nBody.\n";
    ASSERT_EQ(rnews("#! rnews " + std::to_string(article.size()) + "\n" + article).code, 0);
    RUN_RESULT r = run_program("karto", {}, run_env(news, 700000000), "", news.root());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(batch_names(news.incoming()), std::vector<std::string>{});
    std::string text = read_file(news.text("complang"));
    EXPECT_NE(text.find("Message-ID: <r@x>"), std::string::npos);
}

} // namespace
