/*
 * Runs the grpheal program on a temporary news directory and compares its exit code, messages and
 * files with what a rebuild should leave. Each test writes a text file, and often a stale index,
 * before the run. The active file starts with a high number of 99 that no test's articles match,
 * so a correct rebuild shows as a changed number and an abandoned one as 99 still standing.
 */
#include "tests/support/files.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

namespace {

const char A1[] = "Path: a!b\nSubject: First one\nFrom: x@y\n\nbody\n";
// Has no subject in its header; the body line that looks like one must not be taken, so the index
// says "<no subject>".
const char A2[] = "Path: a!b\nFrom: x@y\n\nSubject: quoted, not its own\n";
// Has two subject lines in its header, of which the later counts, and a third in the body that
// does not.
const char A3[] = "subject: replaced\nSubject: header subject\n\n"
                  "subject: a quoted body line\nmore\n";
// Its leading newline makes it 9 bytes long, which is the 9 added in the offset sums below.
const char SEP[] = "\n@@@@END\n";

class Grpheal : public ::testing::Test {
  protected:
    Grpheal() : news({{"comp.lang.c", "complang", 41, 99}, {"junk", "junk", 0, 0}}) {}
    RUN_RESULT heal(std::vector<std::string> args, const std::string& faults = "") {
        auto env = news.env();
        // A fixed clock makes the time stamp in the index lines predictable.
        env["WRENFELD_CLOCK"] = "700000000";
        env["WRENFELD_FAULTS"] = faults;
        return run_program("grpheal", args, env);
    }
    NewsDir news;
};

TEST_F(Grpheal, rebuilds_the_index_from_the_articles_that_end_with_a_separator) {
    // The fourth article has no separator, so it gets no index line and the high number ends at
    // 44.
    std::string text = std::string(A1) + SEP + A2 + SEP + A3 + SEP + "Subject: cut off\npartial";
    write_file(news.text("complang"), text);
    write_file(news.index("complang"), "garbage\n");
    // The active file has the name in lower case, so this also covers matching without regard to
    // case.
    RUN_RESULT r = heal({"COMP.LANG.C"});
    EXPECT_EQ(r.code, 0);
    // The backspaces after each three-column count let the next one overwrite it on a terminal.
    EXPECT_EQ(r.err, "grpheal 0.01\narticles:   1\b\b\b  2\b\b\b  3\b\b\b");
    // A1 is 45 bytes and A2 is 50, so the second article starts at 45 + 9 = 54 and the third at 54
    // + 50 + 9 = 113.
    size_t o2 = std::string(A1).size() + 9, o3 = o2 + std::string(A2).size() + 9;
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "00000000 00000042 700000000  First one\n"
                  "%08zu 00000043 700000000 <no subject>\n"
                  "%08zu 00000044 700000000  header subject\n",
                  o2, o3);
    EXPECT_EQ(read_file(news.index("complang")), expected);
    EXPECT_EQ(news.active(),
              "comp.lang.c complang 00000041 00000044\njunk junk 00000000 00000000\n");
    // The rebuild leaves the text file alone, even the cut-off article at its end.
    EXPECT_EQ(read_file(news.text("complang")), text);
    EXPECT_FALSE(file_exists(news.text("complang") + ".$$$"));
}

TEST_F(Grpheal, an_empty_text_file_gives_an_empty_index_and_hi_equal_to_lo) {
    write_file(news.index("complang"), "00000000 00000042 700000000 stale\n");
    RUN_RESULT r = heal({"comp.lang.c"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(read_file(news.index("complang")), "");
    EXPECT_NE(news.active().find("comp.lang.c complang 00000041 00000041\n"), std::string::npos);
}

TEST_F(Grpheal, a_subject_too_long_for_a_reader_is_cut) {
    write_file(news.text("complang"), "Subject: " + std::string(300, 'z') + "\n\nx\n" + SEP);
    EXPECT_EQ(heal({"comp.lang.c"}).code, 0);
    std::string index = read_file(news.index("complang"));
    // The offset, number and time stamp with their blanks take 28 bytes and the newline one, which
    // leaves 225 for the subject.
    EXPECT_EQ(index.size(), 254u);
    EXPECT_EQ(index.back(), '\n');
}

TEST_F(Grpheal, a_name_not_in_the_active_file_ends_with_255) {
    RUN_RESULT r = heal({"alt.nowhere"});
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.err, "grpheal 0.01\ncan't find passed newsgroup... alt.nowhere is not in " +
                         news.file("active") + "\nusage: grpheal <newsgroup>");
    r = heal({});
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.err, "grpheal 0.01\ncan't find passed newsgroup... none was given\nusage: grpheal "
                     "<newsgroup>");
}

TEST_F(Grpheal, a_missing_text_file_ends_with_1) {
    // The group is still in the active file, so this ends with 1 and not with the 255 of an
    // unknown name.
    std::remove(news.text("complang").c_str());
    RUN_RESULT r = heal({"comp.lang.c"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "grpheal 0.01\ngrpheal: can't open newsbase file, " + news.text("complang") +
                         ": No such file or directory (group comp.lang.c)");
}

TEST_F(Grpheal, a_failed_index_write_keeps_the_old_index_and_numbers) {
    write_file(news.text("complang"), std::string(A1) + SEP + A3 + SEP);
    write_file(news.index("complang"), "old index\n");
    // The injected fault hits the temporary .$$$ file, so the old index has not been touched when
    // the write fails.
    RUN_RESULT r = heal({"comp.lang.c"}, "short=.$$$@40");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("\nerrors occured writing to the new index (" + news.text("complang") +
                         ".$$$: No space left on device; the old index of comp.lang.c stays)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(news.index("complang")), "old index\n");
    // The high number must stay with the old index; a new number beside it would make the two
    // disagree.
    EXPECT_NE(news.active().find("comp.lang.c complang 00000041 00000099\n"), std::string::npos);
    EXPECT_FALSE(file_exists(news.text("complang") + ".$$$"));
}

TEST_F(Grpheal, a_failed_rename_keeps_the_old_index_and_numbers) {
    write_file(news.text("complang"), std::string(A1) + SEP);
    write_file(news.index("complang"), "old index\n");
    // Here the new index is written and the failure comes when it should take the old one's place.
    RUN_RESULT r = heal({"comp.lang.c"}, "rename=complang.IDX");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(
        r.err.find("grpheal: can't replace " + news.index("complang") + ", Input/output error"),
        std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(news.index("complang")), "old index\n");
    EXPECT_NE(news.active().find("comp.lang.c complang 00000041 00000099\n"), std::string::npos);
    EXPECT_FALSE(file_exists(news.text("complang") + ".$$$"));
    EXPECT_FALSE(file_exists(news.text("complang") + ".RWR"));
}

TEST_F(Grpheal, incomplete_settings_are_reported_and_the_rebuild_goes_on) {
    write_file(news.personal_rc(), "");
    write_file(news.text("complang"), std::string(A1) + SEP);
    RUN_RESULT r = heal({"comp.lang.c"});
    EXPECT_EQ(r.code, 0);
    std::string head = "grpheal 0.01couldn't read rc info\nrc key 'mailbox' missing (WRENRDRC=" +
                       news.personal_rc() + ", UUPCSYSRC=" + news.sys_rc() + ")\n";
    // Just the beginning is compared, because the progress output of the rebuild follows it.
    EXPECT_EQ(r.err.substr(0, head.size()), head);
    EXPECT_NE(news.active().find("comp.lang.c complang 00000041 00000042\n"), std::string::npos);
}

} // namespace
