#include "platform/faults.h"
#include "platform/filesys.h"
#include "tests/support/faults.h"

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

} // namespace
