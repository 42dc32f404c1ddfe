/*
 * Checks the reported free space with and without a fault, that a disk sync leaves a written file
 * readable, and truncation to a shorter length.
 */
#include "platform/disk_sync.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/truncate.h"
#include "tests/support/faults.h"
#include "tests/support/files.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(FileSystem, a_free_disk_fault_sets_the_free_space_reported) {
    set_faults(nullptr);
    long long real = plat_free_space();
    EXPECT_GT(real, 0);
    // Faults can be joined with commas; the free space is taken from its own entry and not from
    // the 100.
    set_faults("full@100,freedisk@5604");
    EXPECT_EQ(plat_free_space(), 5604);
    set_faults("freedisk@0");
    EXPECT_EQ(plat_free_space(), 0);
    set_faults(nullptr);
    EXPECT_GT(plat_free_space(), 0);
}

TEST(FileSystem, a_file_written_before_the_disks_are_synced_reads_back_whole) {
    TempDir dir;
    PFILE* f = pf_open((dir / "synced").c_str(), "wb");
    ASSERT_EQ(pf_write("on the disk", 11, f), 11u);
    ASSERT_EQ(pf_close(f), 0);
    plat_sync_disks();
    EXPECT_EQ(read_file(dir / "synced"), "on the disk");
}

TEST(FileSystem, truncate_cuts_a_file_back_to_an_earlier_length) {
    TempDir dir;
    write_file(dir / "text", "kept part|appended part");
    // The first 9 bytes are "kept part", so the cut falls right before the bar.
    EXPECT_EQ(plat_truncate((dir / "text").c_str(), 9), 0);
    EXPECT_EQ(read_file(dir / "text"), "kept part");
    // A missing file is reported as a failure, even for length 0.
    EXPECT_EQ(plat_truncate((dir / "missing").c_str(), 0), -1);
}

} // namespace
