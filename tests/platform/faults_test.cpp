/*
 * Exercises the faults that tests can switch on through an environment variable: a pretended free
 * space, a kill behind a chosen rename, and a power cut. In the power-cut tests the fixture names
 * a journal directory, file changes then go through the platform calls, and plat_power_cut puts
 * back what was not synced. File bytes and directory entries need separate syncs, so the order of
 * writes, renames and syncs decides what each test finds.
 */
#include "platform/faults.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/power_cut.h"
#include "platform/truncate.h"
#include "tests/support/faults.h"
#include "tests/support/files.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The seam reads the variable once; the services that ask on every write
// and allocation must not look it up again each time.
TEST(FaultSeam, a_changed_variable_counts_from_the_next_reload) {
    // set_faults takes effect at once, while the bare setenv below it goes unnoticed until
    // fault_reload: 777 first, then 5.
    set_faults("freedisk@777");
    ::setenv("WRENFELD_FAULTS", "freedisk@5", 1);
    EXPECT_EQ(plat_free_space(), 777);
    fault_reload();
    EXPECT_EQ(plat_free_space(), 5);
    set_faults(nullptr);
    EXPECT_GT(plat_free_space(), 5);
}

// killrename stops the process right behind the K-th rename to a matching
// name: that rename is made, the next is not.
TEST(FaultSeam, killrename_stops_right_behind_the_chosen_rename) {
    TempDir dir;
    for (const char* name : {"a", "b", "c"}) write_file(dir / name, name);
    auto rename_all = [&] {
        // With a count of 2 the process dies behind the rename of b, so b.done exists and c keeps
        // its name.
        set_faults("killrename=.done@2");
        for (const char* name : {"a", "b", "c"})
            plat_rename((dir / name).c_str(), (dir / name).append(".done").c_str());
        // Reached if the kill did not happen; the normal exit then fails the expectation of a
        // SIGKILL.
        std::exit(0);
    };
    EXPECT_EXIT(rename_all(), ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_TRUE(file_exists(dir / "b.done"));
    EXPECT_FALSE(file_exists(dir / "b"));
    EXPECT_TRUE(file_exists(dir / "c"));
}

} // namespace

namespace {

// The power-cut mode: what the run changed goes back to what the disk
// holds, by the syncs the run made.
class PowerCut : public ::testing::Test {
  protected:
    // The journal directory has to exist before the fault that names it is switched on.
    PowerCut() {
        make_dir(journal);
        set_faults(("power=" + journal).c_str());
    }
    ~PowerCut() override { set_faults(nullptr); }

    std::string path(const std::string& name) const { return dir / name; }
    // Writes through the platform calls, unlike write_file, whose text comes back after a cut
    // without a sync. The sync has to come before the close, while the file is still open.
    void put(const std::string& name, const char* mode, const std::string& bytes, bool sync) {
        PFILE* f = pf_open(path(name).c_str(), mode);
        ASSERT_NE(f, nullptr);
        pf_write(bytes.data(), bytes.size(), f);
        if (sync) {
            EXPECT_EQ(pf_sync(f), 0);
        }
        pf_close(f);
    }
    void sync_dir() { EXPECT_EQ(plat_sync_dir_of(path("x").c_str()), 0); }
    // Makes the cut as well as reading the file, so it is called once and further files are then
    // read directly.
    std::string after_the_cut(const std::string& name) {
        EXPECT_TRUE(plat_power_cut(journal.c_str()));
        return file_exists(path(name)) ? read_file(path(name)) : "(none)";
    }

    // Must stay ahead of journal, whose initial value is built from it.
    TempDir dir;
    std::string journal = dir / "journal.d";
};

TEST_F(PowerCut, a_new_file_needs_a_sync_of_its_own_and_one_of_its_directory) {
    put("unsynced", "wb", "made", false);
    put("synced", "wb", "made", true);
    sync_dir();
    put("named_later", "wb", "made", true);
    // The directory sync kept its name but not its bytes, so it is there and empty.
    EXPECT_EQ(after_the_cut("unsynced"), "");
    EXPECT_EQ(read_file(path("synced")), "made");
    // Its bytes were synced, but its name was made after the directory sync and is lost.
    EXPECT_FALSE(file_exists(path("named_later")));
}

TEST_F(PowerCut, an_old_file_keeps_what_was_synced_of_it) {
    for (const char* name : {"appended", "appended_synced", "in_place", "cut", "anew"})
        write_file(path(name), "0123456789");
    put("appended", "ab", "ABC", false);
    put("appended_synced", "ab", "ABC", true);
    // Comes after the sync of "ABC", so the cut takes back "DEF" alone and leaves 13 bytes.
    put("appended_synced", "ab", "DEF", false);
    put("in_place", "r+b", "XY", false);
    // Opening with "wb" empties the old file; the cut undoes that along with the new bytes.
    put("anew", "wb", "new", false);
    EXPECT_EQ(plat_truncate(path("cut").c_str(), 3), 0);
    EXPECT_TRUE(plat_power_cut(journal.c_str()));
    EXPECT_EQ(read_file(path("appended")), "0123456789");
    EXPECT_EQ(read_file(path("appended_synced")), "0123456789ABC");
    EXPECT_EQ(read_file(path("in_place")), "0123456789");
    EXPECT_EQ(read_file(path("cut")), "0123456789");
    EXPECT_EQ(read_file(path("anew")), "0123456789");
}

TEST_F(PowerCut, renames_and_removals_count_once_their_directory_is_synced) {
    for (const char* name : {"old", "gone", "old2", "gone2"}) write_file(path(name), name);
    put("new", "wb", "fresh", true);
    put("new2", "wb", "fresh2", true);
    sync_dir(); // the new files are on the disk with their names
    EXPECT_EQ(plat_rename(path("new").c_str(), path("old").c_str()), 0);
    EXPECT_EQ(plat_remove(path("gone").c_str()), 0);
    EXPECT_TRUE(plat_power_cut(journal.c_str()));
    // The directory was not synced after the rename and the removal, so both are undone and the
    // replaced file has its old text again.
    EXPECT_EQ(read_file(path("old")), "old");
    EXPECT_EQ(read_file(path("new")), "fresh");
    EXPECT_EQ(read_file(path("gone")), "gone");

    EXPECT_EQ(plat_rename(path("new2").c_str(), path("old2").c_str()), 0);
    EXPECT_EQ(plat_remove(path("gone2").c_str()), 0);
    // This sync is the one difference from the first half, and it makes the rename and the removal
    // last.
    sync_dir();
    EXPECT_TRUE(plat_power_cut(journal.c_str()));
    EXPECT_EQ(read_file(path("old2")), "fresh2");
    EXPECT_FALSE(file_exists(path("new2")));
    EXPECT_FALSE(file_exists(path("gone2")));
}

} // namespace
