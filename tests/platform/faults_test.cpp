#include "platform/faults.h"
#include "platform/filesys.h"
#include "tests/support/faults.h"
#include "tests/support/files.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The seam reads the variable once; the services that ask on every write
// and allocation must not look it up again each time.
TEST(FaultSeam, a_changed_variable_counts_from_the_next_reload) {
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
        set_faults("killrename=.done@2");
        for (const char* name : {"a", "b", "c"})
            plat_rename((dir / name).c_str(), (dir / name).append(".done").c_str());
        std::exit(0);
    };
    EXPECT_EXIT(rename_all(), ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_TRUE(file_exists(dir / "b.done"));
    EXPECT_FALSE(file_exists(dir / "b"));
    EXPECT_TRUE(file_exists(dir / "c"));
}

} // namespace
