/*
 * Checks that plat_truncate cuts a file to the given number of bytes, zero included, and returns
 * 0, or returns -1 when the file is missing.
 */
#include "platform/truncate.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

TEST(Truncate, cuts_a_file_back_to_its_first_bytes) {
    TempDir dir;
    write_file(dir / "f", "0123456789");
    EXPECT_EQ(plat_truncate((dir / "f").c_str(), 4), 0);
    EXPECT_EQ(read_file(dir / "f"), "0123");
    EXPECT_EQ(plat_truncate((dir / "f").c_str(), 0), 0);
    EXPECT_EQ(read_file(dir / "f"), "");
}

TEST(Truncate, a_missing_file_fails) {
    TempDir dir;
    EXPECT_EQ(plat_truncate((dir / "missing").c_str(), 0), -1);
}

} // namespace
