/*
 * Checks the file layer by writing through it and reading the bytes back with the test helpers, or
 * the other way round. It covers line reading, permissions of new files, renames and searches by
 * DOS pattern. Some tests switch on a fault before they open their files, to imitate a full disk
 * or to trace writes, and switch it off when done. The fixture also clears faults before a test
 * starts, so one left over cannot spoil the next.
 */
#include "platform/file.h"
#include "platform/filesys.h"
#include "tests/support/faults.h"
#include "tests/support/files.h"

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class Files : public ::testing::Test {
  protected:
    void SetUp() override { set_faults(nullptr); }
    TempDir dir;
};

TEST_F(Files, text_mode_reads_cr_lf_lines_as_lf_lines_and_binary_mode_keeps_them) {
    write_file(dir / "t", "one\r\ntwo\rthree\r\n");
    char line[64];
    PFILE* f = pf_open((dir / "t").c_str(), "rt");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(pf_gets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "one\n");
    ASSERT_NE(pf_gets(line, sizeof line, f), nullptr);
    // A CR without an LF behind it is no line end and stays in the text.
    EXPECT_STREQ(line, "two\rthree\n");
    EXPECT_EQ(pf_gets(line, sizeof line, f), nullptr);
    pf_close(f);

    f = pf_open((dir / "t").c_str(), "rb");
    ASSERT_NE(pf_gets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "one\r\n");
    pf_close(f);
}

// A file that pf_open_with makes gets the bits asked for, in every mode
// that makes one; a file that exists keeps its own, and what it holds is
// read, added to or replaced as pf_open would.
TEST_F(Files, open_with_makes_a_file_with_the_bits_asked_for_and_keeps_an_old_ones) {
    for (const char* mode : {"at", "ab", "wb", "w+b", "a+b", "wbx"}) {
        SCOPED_TRACE(mode);
        std::string fresh = dir / (std::string("new-") + mode);
        PFILE* f = pf_open_with(fresh.c_str(), mode, 0600);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(pf_write("x\n", 2, f), 2u);
        EXPECT_EQ(pf_close(f), 0);
        EXPECT_EQ(file_permissions(fresh), 0600u);
        EXPECT_EQ(read_file(fresh), "x\n");
    }
    std::string old = dir / "old";
    write_file(old, "kept\n");
    // Sets the bits outright, so that the check below does not depend on the umask.
    ASSERT_EQ(::chmod(old.c_str(), 0644), 0);
    PFILE* f = pf_open_with(old.c_str(), "at", 0600);
    ASSERT_NE(f, nullptr);
    pf_puts("more\n", f);
    EXPECT_EQ(pf_close(f), 0);
    EXPECT_EQ(file_permissions(old), 0644u);
    EXPECT_EQ(read_file(old), "kept\nmore\n");
    // The x asks for a new file, so an existing one is refused and not emptied.
    EXPECT_EQ(pf_open_with(old.c_str(), "wbx", 0600), nullptr);
    EXPECT_EQ(errno, EEXIST);
    // A reading mode makes no file, whatever bits are passed.
    EXPECT_EQ(pf_open_with((dir / "none").c_str(), "rb", 0600), nullptr);
}

TEST_F(Files, a_cut_line_stays_one_line) {
    write_file(dir / "t", std::string(300, 'x') + "\nnext\nlast");
    PFILE* f = pf_open((dir / "t").c_str(), "rb");
    char line[10];
    // The result is the full length in the file, 300 characters and the newline, though the buffer
    // takes 9 and a terminator. The rest is skipped, so the next call starts at "next".
    EXPECT_EQ(pf_getline_cut(line, sizeof line, f), 301);
    EXPECT_STREQ(line, "xxxxxxxxx");
    EXPECT_EQ(pf_getline_cut(line, sizeof line, f), 5);
    EXPECT_STREQ(line, "next\n");
    // The last line has no newline, so it counts 4; the 0 after it means the end of the file.
    EXPECT_EQ(pf_getline_cut(line, sizeof line, f), 4);
    EXPECT_STREQ(line, "last");
    EXPECT_EQ(pf_getline_cut(line, sizeof line, f), 0);
    pf_close(f);
}

TEST_F(Files, a_full_disk_makes_a_short_write_and_a_failed_close) {
    set_faults("short=victim@5");
    PFILE* f = pf_open((dir / "victim").c_str(), "wb");
    EXPECT_EQ(pf_write("abc", 3, f), 3u);
    // Cleared so that ENOSPC can be put down to the next write. Of the 5 bytes allowed 3 are used,
    // so 2 of its 4 fit.
    errno = 0;
    EXPECT_EQ(pf_write("defg", 4, f), 2u);
    EXPECT_EQ(errno, ENOSPC);
    // The close reports the failure again, which catches a caller that ignored the short write.
    EXPECT_EQ(pf_close(f), -1);
    EXPECT_EQ(read_file(dir / "victim"), "abcde");

    // The fault names "victim", so another file is written in full.
    PFILE* other = pf_open((dir / "other").c_str(), "wb");
    EXPECT_EQ(pf_write("untouched", 9, other), 9u);
    EXPECT_EQ(pf_close(other), 0);
    set_faults(nullptr);
}

TEST_F(Files, a_filled_disk_refuses_what_makes_a_file_longer_and_takes_writes_over_old_bytes) {
    write_file(dir / "numbers", "00000001 00000002\n");
    // Set after "numbers" is written, so that its 18 bytes do not count against the 5 that files
    // may still grow.
    set_faults("fill@5");
    PFILE* log = pf_open((dir / "log").c_str(), "ab");
    EXPECT_EQ(pf_write("abcdefg", 7, log), 5u); // up to the fill
    EXPECT_EQ(pf_write("h", 1, log), 0u);
    EXPECT_EQ(pf_close(log), -1);
    PFILE* numbers = pf_open((dir / "numbers").c_str(), "r+b");
    ASSERT_EQ(pf_seek(numbers, 9, PF_SEEK_SET), 0);
    // From offset 9 there are 9 old bytes left to overwrite. The 4 bytes of "more" would lengthen
    // the file, and the log has used up the room.
    EXPECT_EQ(pf_write("00000003\nmore", 13, numbers), 9u); // over its own bytes only
    EXPECT_EQ(pf_close(numbers), -1);
    set_faults(nullptr);
    EXPECT_EQ(read_file(dir / "log"), "abcde");
    EXPECT_EQ(read_file(dir / "numbers"), "00000001 00000003\n");
}

TEST_F(Files, a_write_trace_tells_where_each_write_begins_in_the_count_that_kills) {
    std::string trace = dir / "trace";
    set_faults(("trace=" + trace).c_str());
    PFILE* a = pf_open((dir / "a").c_str(), "wb");
    PFILE* b = pf_open((dir / "b").c_str(), "wb");
    EXPECT_EQ(pf_write("12345", 5, a), 5u);
    EXPECT_EQ(pf_write("", 0, b), 0u); // no write, no line
    EXPECT_EQ(pf_write("678", 3, b), 3u);
    EXPECT_EQ(pf_write("9", 1, a), 1u);
    pf_close(a);
    pf_close(b);
    set_faults(nullptr);
    // A trace line holds the start, the length and the path. The start counts bytes over both
    // files together: 0, then 5, then 5 + 3 = 8.
    EXPECT_EQ(read_file(trace),
              "0 5 " + (dir / "a") + "\n5 3 " + (dir / "b") + "\n8 1 " + (dir / "a") + "\n");
}

TEST_F(Files, rename_replaces_the_target_in_one_step) {
    write_file(dir / "new", "new");
    write_file(dir / "old", "old");
    EXPECT_EQ(plat_rename((dir / "new").c_str(), (dir / "old").c_str()), 0);
    EXPECT_EQ(read_file(dir / "old"), "new");
    EXPECT_FALSE(file_exists(dir / "new"));
    EXPECT_EQ(plat_file_size((dir / "old").c_str()), 3);
    EXPECT_EQ(plat_file_size((dir / "missing").c_str()), -1);
}

TEST_F(Files, find_files_lists_ordinary_files_in_name_order) {
    // The hidden file and the directory made below must not be listed, while "noext" must: as in
    // DOS, *.* also matches a name without a dot.
    for (const char* name : {"b00002", "b00001", "a.Z", ".hidden", "noext"})
        write_file(dir / name, "x");
    make_dir(dir / "subdir");
    std::string pattern = dir.path() + "\\*.*";
    std::vector<std::string> expected{"a.Z", "b00001", "b00002", "noext"};
    EXPECT_EQ(plat_find_files(pattern.c_str()), expected);
    // Letter case does not matter in a pattern: B* finds the b files, and ?.z below finds a.Z.
    pattern = dir.path() + "\\B*";
    EXPECT_EQ(plat_find_files(pattern.c_str()), (std::vector<std::string>{"b00001", "b00002"}));
    pattern = dir.path() + "\\?.z";
    EXPECT_EQ(plat_find_files(pattern.c_str()), std::vector<std::string>{"a.Z"});
}

} // namespace
