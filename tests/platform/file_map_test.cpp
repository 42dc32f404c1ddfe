/*
 * Maps open files into memory and compares the mapped bytes and size with what was written, down
 * to an empty file and one whose name is gone.
 */
#include "platform/file.h"
#include "platform/file_map.h"
#include "tests/support/files.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(FileMap, maps_the_whole_file_whatever_the_read_position) {
    TempDir dir;
    std::string bytes(70000, 'x');
    // The scattered values make a map that starts at the wrong offset, such as the read position
    // 500, compare unequal.
    for (size_t i = 0; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i % 251);
    write_file(dir / "big", bytes);
    PFILE* f = pf_open((dir / "big").c_str(), "rb");
    ASSERT_EQ(pf_seek(f, 500, PF_SEEK_SET), 0);
    FILE_MAP map;
    ASSERT_TRUE(pf_map(f, &map));
    ASSERT_EQ(map.size, bytes.size());
    EXPECT_TRUE(std::string(map.bytes, map.size) == bytes);
    pf_unmap(&map);
    EXPECT_EQ(map.bytes, nullptr);
    pf_close(f);
}

TEST(FileMap, an_empty_file_maps_to_no_bytes_and_a_vanished_one_not_at_all) {
    TempDir dir;
    write_file(dir / "empty", "");
    PFILE* f = pf_open((dir / "empty").c_str(), "rb");
    FILE_MAP map;
    ASSERT_TRUE(pf_map(f, &map));
    EXPECT_EQ(map.size, 0u);
    EXPECT_EQ(map.bytes, nullptr);
    pf_unmap(&map);
    std::remove((dir / "empty").c_str());
    // The file is still open here, yet mapping fails once its name is removed.
    EXPECT_FALSE(pf_map(f, &map));
    pf_close(f);
}

} // namespace
