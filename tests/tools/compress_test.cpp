/*
 * Runs compress -d on data packed by the system's compress and gzip, and on damaged or shortened
 * data, and checks both the text and the exit code. The fixture writes the packed bytes to one
 * fixed name in a temporary directory and reads the result from the same name without ".z". Output
 * of an earlier call can stay there within a test, so the test that expects none removes it first.
 * The LZW tests are skipped where /usr/bin/compress is missing.
 */
#include "tests/support/files.h"
#include "tests/support/run.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::string sample_batch() {
    std::string text;
    for (int i = 0; i < 3000; i++)
        text += "#! rnews 40\nSubject: article " + std::to_string(i) +
                " of a long batch, with repeats\n\n";
    return text;
}

class Compress : public ::testing::Test {
  protected:
    std::string decompress_file(const std::string& packed, int* code) {
        write_file(dir / "$zadaror.z", packed);
        RUN_RESULT r = run_program("compress", {"-d", dir / "$zadaror.z"});
        *code = r.code;
        return read_file(dir / "$zadaror");
    }
    // Packs text with a system tool, reading it from a file.
    std::string pack_with(const std::string& command, const std::string& text) {
        write_file(dir / "plain", text);
        std::string out = dir / "packed";
        std::string line = command + " < '" + (dir / "plain") + "' > '" + out + "'";
        // The tool's status is dropped: if it fails, the callers' comparison with the original
        // text does too.
        int rc = std::system(line.c_str());
        (void)rc;
        return read_file(out);
    }
    TempDir dir;
};

TEST_F(Compress, unpacks_lzw_data_from_compress) {
    if (std::system("command -v /usr/bin/compress >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ncompress missing";
    std::string text = sample_batch();
    int code = -1;
    EXPECT_EQ(decompress_file(pack_with("/usr/bin/compress -c", text), &code), text);
    EXPECT_EQ(code, 0);
    // The packed file must still be there after a successful run.
    EXPECT_TRUE(file_exists(dir / "$zadaror.z"));
}

TEST_F(Compress, unpacks_lzw_data_with_narrow_codes_and_a_full_table) {
    if (std::system("command -v /usr/bin/compress >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ncompress missing";
    std::string text;
    // 251 is prime, so the bytes run through all 251 values (0, 138, 25, ...) before they repeat.
    // With codes of at most 12 bits the table holds 4096 entries, which this input fills long
    // before its end. The largest product, 1583792081, still fits a 32-bit int.
    for (int i = 0; i < 200000; i++) text += static_cast<char>((i * 7919) % 251);
    int code = -1;
    EXPECT_EQ(decompress_file(pack_with("/usr/bin/compress -c -b 12", text), &code), text);
    EXPECT_EQ(code, 0);
}

TEST_F(Compress, unpacks_gzip_data_of_one_or_more_members) {
    std::string text = sample_batch();
    int code = -1;
    std::string packed = pack_with("gzip -c", text);
    EXPECT_EQ(decompress_file(packed, &code), text);
    EXPECT_EQ(code, 0);
    // Gzip members may follow one another in a file; their texts must come out joined.
    EXPECT_EQ(decompress_file(packed + packed, &code), text + text);
    EXPECT_EQ(code, 0);
}

TEST_F(Compress, data_that_does_not_decompress_fails_with_1_and_leaves_no_output) {
    for (const std::string& bad :
         {std::string("#! rnews 12\nplain text\n"), std::string(""),
          std::string("\x1f\x9d\x90\xff\xff\xff", 6), std::string("\x1f\x8b\x08garbage", 10)}) {
        std::remove((dir / "$zadaror").c_str());
        int code = 0;
        decompress_file(bad, &code);
        EXPECT_EQ(code, 1);
        EXPECT_FALSE(file_exists(dir / "$zadaror"));
    }
}

// gzip data cut short (a batch still being written) gives what it holds
// and says so with 3; LZW data has no end mark and gives what it holds.
TEST_F(Compress, data_cut_short_gives_what_it_holds) {
    std::string text = sample_batch();
    std::string gz = pack_with("gzip -c", text);
    int code = -1;
    std::string got = decompress_file(gz.substr(0, gz.size() / 2), &code);
    EXPECT_EQ(code, 3);
    EXPECT_GT(got.size(), 1000u);
    // Whatever came out must be a true beginning of the text, without wrong bytes at the cut.
    EXPECT_EQ(text.compare(0, got.size(), got), 0);
    // Five bytes are less than a gzip header, yet this counts as cut short (3), not as bad data
    // (1).
    decompress_file(gz.substr(0, 5), &code);
    EXPECT_EQ(code, 3);
    // The whole first member must come out although the second breaks off.
    EXPECT_EQ(decompress_file(gz + gz.substr(0, gz.size() / 2), &code).substr(0, text.size()),
              text);
    EXPECT_EQ(code, 3);
}

TEST_F(Compress, a_bad_command_line_fails) {
    EXPECT_EQ(run_program("compress", {}).code, 2);
    EXPECT_EQ(run_program("compress", {"-d"}).code, 2);
    EXPECT_EQ(run_program("compress", {"-d", dir / "missing.z"}).code, 4);
}

} // namespace
