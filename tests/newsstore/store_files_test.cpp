/*
 * Checks the files that hold the news itself: the text file and index of a group, the active file
 * with its counts, and the sequence file for posts. The tests with a news directory store articles
 * and compare whole files or messages, while the index line tests need no directory and run the
 * writer and reader on plain buffers. An index line has fixed columns, with the offset at 0, the
 * article number at 9 and the stamp at 18, and the reader relies on those places. Writer and
 * reader are also compared with snprintf and strtol over many generated values.
 */
#include "store_fixture.h"
#include "tests/support/faults.h"

#include "platform/file.h"

#include <cstdlib>
#include <cstring>

namespace {

using StoreFiles = StoreTest;

// Stores an article the way posting does: append_copy, then the count.
void store(const char* group, const std::string& article, const char* subject, int32_t stamp) {
    // For an unknown name this gives the junk group, not null.
    ACTIVE* a = find_news_group(group);
    APPENDED_COPY copy;
    auto write_text = [&](PFILE* text) {
        // A short write must come back as false, so that append_copy can tell that the text is
        // incomplete.
        return pf_write(article.data(), article.size(), text) == article.size();
    };
    // The count is updated only after the copy has succeeded. On failure the assertion leaves this
    // helper, though not the calling test, and the active entry is not updated.
    ASSERT_TRUE(append_copy(a, stamp, subject, write_text, &copy));
    update_active_entry(a);
}

TEST_F(StoreFiles, a_fresh_group_gets_article_one_at_offset_zero) {
    open_store();
    store("comp.lang.c", "abcde\n", " first\n", 700000000);
    // The second offset is 15: six bytes of text, an empty line and the separator line of eight
    // bytes with its newline.
    store("comp.lang.c", "second article\n", "second", 700000001);
    EXPECT_EQ(read_file(news->text("complang")), "abcde\n\n@@@@END\nsecond article\n\n@@@@END\n");
    // The subject follows one blank and is kept as given, so " first" shows two blanks. A subject
    // without a line end gets one.
    EXPECT_EQ(read_file(news->index("complang")),
              "00000000 00000001 700000000  first\n00000015 00000002 700000001 second\n");
    EXPECT_NE(news->active().find("comp.lang.c complang 00000000 00000002\n"), std::string::npos);
}

TEST_F(StoreFiles, an_unknown_group_lands_in_junk) {
    open_store();
    store("alt.nowhere", "x\n", "s\n", 1);
    EXPECT_EQ(read_file(news->index("junk")), "00000000 00000001 000000001 s\n");
    EXPECT_NE(news->active().find("junk junk 00000000 00000001\n"), std::string::npos);
}

TEST_F(StoreFiles, a_missing_text_file_stops_and_takes_no_number) {
    open_store();
    // Removed before the call under test, which must stop with a message and not create the file
    // anew. The exit happens in a child process, and the active file on disk is then checked for
    // an unchanged count.
    std::remove(news->text("scispace").c_str());
    EXPECT_EXIT(open_text_file(find_news_group("sci.space")), ::testing::ExitedWithCode(1),
                "^active: cannot open text file .*/newsbase/scispace: No such file or directory "
                "\\(group sci.space; wrenfeld-site check --heal makes its files\\)\n$");
    EXPECT_NE(news->active().find("sci.space scispace 00000000 00000000\n"), std::string::npos);
}

TEST_F(StoreFiles, a_missing_index_file_names_the_index_path) {
    open_store();
    std::remove(news->index("scispace").c_str());
    EXPECT_EXIT(open_index_file(find_news_group("sci.space")), ::testing::ExitedWithCode(1),
                "^active: cannot open index file .*/newsbase/scispace.IDX: No such file or "
                "directory \\(group sci.space; wrenfeld-site check --heal makes its files\\)\n$");
}

struct INDEX_CASE {
    const char* name;
    int32_t offset, number, stamp;
    std::string subject;
    // Empty when the line cannot be written, in which case format_index_line returns a negative
    // length.
    std::string line;
};

class IndexLine : public ::testing::TestWithParam<INDEX_CASE> {};

TEST_P(IndexLine, is_written_byte_for_byte_and_read_back) {
    const INDEX_CASE& c = GetParam();
    // One more than the longest line, for the closing null.
    char line[INDEX_LINE_MAX + 1];
    int n = format_index_line(line, c.offset, c.number, c.stamp, c.subject.c_str());
    ASSERT_EQ(std::string(line, n > 0 ? n : 0), c.line);
    // Nothing was written in the failing case, so there is nothing to parse.
    if (n < 0) return;
    EXPECT_LE(n, INDEX_LINE_MAX);
    INDEX_LINE parsed = parse_index_line(line);
    EXPECT_EQ(parsed.offset, c.offset);
    EXPECT_EQ(parsed.number, c.number);
    EXPECT_EQ(parsed.stamp, c.stamp);
}

const std::string long_subject(300, 's');

// The numbers and their blanks take 28 characters, so a cut to 254 leaves 225 for the subject and
// one for the newline. A carriage return is dropped only right before the line end. An offset of
// nine digits is refused, since it would push the number and stamp out of their columns; a
// ten-digit stamp is allowed because only the subject comes after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexLine,
    ::testing::Values(INDEX_CASE{"subject_with_its_line_end", 15, 2, 700000000, " Re: dogs\n",
                                 "00000015 00000002 700000000  Re: dogs\n"},
                      INDEX_CASE{"subject_without_line_end", 0, 1, 5, "typed",
                                 "00000000 00000001 000000005 typed\n"},
                      INDEX_CASE{"ten_digit_stamp", 0, 1, 1234567890, " x\n",
                                 "00000000 00000001 1234567890  x\n"},
                      INDEX_CASE{"long_subject_cut_to_254", 0, 1, 1, long_subject,
                                 "00000000 00000001 000000001 " + std::string(225, 's') + "\n"},
                      INDEX_CASE{"cr_lf_ends_the_subject", 0, 1, 1, " dos\r\n",
                                 "00000000 00000001 000000001  dos\n"},
                      INDEX_CASE{"a_cr_inside_the_subject_stays", 0, 1, 1, " a\rb\r\n",
                                 "00000000 00000001 000000001  a\rb\n"},
                      INDEX_CASE{"offset_too_big_for_eight_digits", 100000000, 1, 1, "x", ""}),
    [](const ::testing::TestParamInfo<INDEX_CASE>& info) { return std::string(info.param.name); });

TEST(IndexLineWriter, writes_the_numbers_as_the_layout_prints_them) {
    // The last value is written as a subtraction because 2147483648 does not fit an int. Negative
    // stamps check that the sign counts towards the nine places.
    const int32_t stamps[] = {0,          5,  999999999, 1000000000,
                              2147483647, -1, -99999999, -2147483647 - 1};
    std::vector<int32_t> values = {0, 1, 9, 10, 99999999};
    unsigned seed = 11;
    for (int i = 0; i < 2000; i++) {
        // A fixed seed gives the same values on each run, and unsigned arithmetic may wrap. The
        // modulus keeps offsets and numbers within eight digits.
        seed = seed * 1103515245u + 12345u;
        values.push_back(static_cast<int32_t>((seed >> 4) % 100000000));
    }
    for (size_t i = 0; i < values.size(); i++) {
        int32_t offset = values[i], number = values[values.size() - 1 - i];
        // The largest value, 99999999 * 21 - 7 = 2099999972, still fits 32 bits.
        int32_t stamp =
            i < std::size(stamps) ? stamps[i] : static_cast<int32_t>(values[i] * 21 - 7);
        char line[INDEX_LINE_MAX + 1], expected[INDEX_LINE_MAX + 1];
        int n = format_index_line(line, offset, number, stamp, " subject\n");
        std::snprintf(expected, sizeof expected, "%08ld %08ld %09ld  subject\n",
                      static_cast<long>(offset), static_cast<long>(number),
                      static_cast<long>(stamp));
        ASSERT_STREQ(line, expected);
        ASSERT_EQ(n, static_cast<int>(std::strlen(expected)));
    }
}

// The subject is found after the stamp and its blanks, not at a fixed column, so a ten-digit stamp
// does not cut it. The leading blank it was stored with is lost. A line that ends before column 9
// must give zeros without reading past its end.
TEST(IndexLineReader, takes_the_subject_after_its_blanks_and_short_lines_as_zero) {
    EXPECT_STREQ(parse_index_line("00000015 00000002 700000000  Re: dogs\n").subject, "Re: dogs\n");
    EXPECT_STREQ(parse_index_line("00000000 00000001 1234567890  x\n").subject, "x\n");
    INDEX_LINE cut = parse_index_line("00000015");
    EXPECT_EQ(cut.number, 0);
    EXPECT_STREQ(cut.subject, "");
}

// A number is not cut at the width of its column. In the fourth line the offset takes all eleven
// digits, and the number, read from column 9, is the remaining 99. Text without digits gives 0.
TEST(IndexLineReader, reads_the_numbers_as_a_decimal_conversion_would) {
    const char* const lines[] = {"00000015 00000002 700000000 x\n", "   15xyz   +2 -00000007 x\n",
                                 "12345678 -0000002 2147483647 x\n",
                                 "99999999999 1234567890 99999999999999999999 x\n",
                                 "abc 0000000x 00000000 x\n"};
    for (const char* line : lines) {
        INDEX_LINE parsed = parse_index_line(line);
        EXPECT_EQ(parsed.offset, static_cast<int32_t>(std::strtol(line, nullptr, 10))) << line;
        EXPECT_EQ(parsed.number, static_cast<int32_t>(std::strtol(line + 9, nullptr, 10))) << line;
        EXPECT_EQ(parsed.stamp, static_cast<int32_t>(std::strtol(line + 18, nullptr, 10))) << line;
    }
}

TEST(IndexLineReader, reads_numbers_among_any_bytes_as_a_decimal_conversion_would) {
    // digits mixed with the bytes next to them in the code table, blanks,
    // signs and bytes from 0xfa up, so that every column sees near misses
    const char alphabet[] = "0123456789000000000099999 +-/:\x1a\x1f\x2f\x3a\x3f\xfa\xff";
    unsigned seed = 7;
    for (int i = 0; i < 20000; i++) {
        char line[40];
        for (int k = 0; k < 36; k++) {
            seed = seed * 1103515245u + 12345u;
            // Uses the upper bits, as the low bits of such a generator repeat after short periods.
            line[k] = alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        line[36] = 0;
        INDEX_LINE parsed = parse_index_line(line);
        ASSERT_EQ(parsed.offset, static_cast<int32_t>(std::strtol(line, nullptr, 10))) << line;
        ASSERT_EQ(parsed.number, static_cast<int32_t>(std::strtol(line + 9, nullptr, 10))) << line;
        ASSERT_EQ(parsed.stamp, static_cast<int32_t>(std::strtol(line + 18, nullptr, 10))) << line;
    }
}

// Text after the seventh character does not matter, so ENDED passes, but a leading blank shifts
// the comparison and fails.
TEST(Separator, compares_seven_characters_with_or_without_case) {
    EXPECT_TRUE(is_separator_line("@@@@END\n", false));
    EXPECT_TRUE(is_separator_line("@@@@ENDED", false));
    EXPECT_FALSE(is_separator_line("@@@@end\n", false));
    EXPECT_TRUE(is_separator_line("@@@@end\n", true));
    EXPECT_FALSE(is_separator_line(" @@@@END\n", true));
}

// The file holds the number last handed out, not the next one: without a file the first call gives
// 0 and stores 0. The new value goes through nseq.new, which must be gone afterwards.
TEST_F(StoreFiles, the_post_sequence_counts_from_zero_and_wraps_after_32767) {
    open_store();
    EXPECT_EQ(post_sequence(), 0);
    EXPECT_EQ(read_file(news->file("nseq")), "0");
    EXPECT_EQ(post_sequence(), 1);
    EXPECT_EQ(read_file(news->file("nseq")), "1");
    write_file(news->file("nseq"), "32767");
    EXPECT_EQ(post_sequence(), 0);
    EXPECT_EQ(read_file(news->file("nseq")), "0");
    EXPECT_FALSE(file_exists(news->file("nseq.new")));
}

TEST_F(StoreFiles, an_unwritable_sequence_file_says_so_and_gives_zero) {
    open_store();
    write_file(news->file("nseq"), "41");
    set_faults("open=nseq");
    testing::internal::CaptureStderr();
    // The result is 0 and not 42, and the stored 41 stays, so the count is not lost.
    EXPECT_EQ(post_sequence(), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot create sequence file"),
              std::string::npos);
    set_faults(nullptr);
    EXPECT_EQ(read_file(news->file("nseq")), "41");
}

} // namespace
