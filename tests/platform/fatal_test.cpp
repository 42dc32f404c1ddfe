/*
 * Checks the order in which fatal hooks run, also ahead of a fatal stop's message, and the clock's
 * fixed time and calendar breakdown.
 */
#include "platform/clock.h"
#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string order;

TEST(Fatal, hooks_run_last_registered_first_and_only_once) {
    order.clear();
    at_fatal([] { order += "restore-terminal "; });
    at_fatal([] { order += "save-marks "; });
    run_fatal_hooks();
    // The second run adds nothing to the text, since the first one used up the hooks.
    run_fatal_hooks();
    EXPECT_EQ(order, "save-marks restore-terminal ");
}

TEST(Fatal, a_fatal_stop_runs_the_hooks_before_its_message) {
    EXPECT_EXIT(
        {
            at_fatal([] { std::fputs("hook first|", stderr); });
            fatal_exit(255, "active file corrupt at line %d\n", 3);
        },
        ::testing::ExitedWithCode(255), "hook first\\|active file corrupt at line 3");
}

TEST(Clock, a_fixed_clock_and_its_gmt_breakdown) {
    ::setenv("WRENFELD_CLOCK", "946684799", 1);
    EXPECT_EQ(plat_time(), 946684799);
    ::unsetenv("WRENFELD_CLOCK");
    // One second before the year 2000. Months count from 0, so December is 11, and 23:59:59 is
    // second 86399 of the day.
    PLAT_TM tm = plat_gmtime(946684799); // Fri 31 Dec 1999 23:59:59
    EXPECT_EQ(tm.wday, 5);
    EXPECT_EQ(tm.mday, 31);
    EXPECT_EQ(tm.mon, 11);
    EXPECT_EQ(tm.year % 100, 99);
    EXPECT_EQ(tm.hour * 3600 + tm.min * 60 + tm.sec, 86399);
}

} // namespace
