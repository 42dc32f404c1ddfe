// The calendar clock.
#pragma once

#include <cstdint>

struct PLAT_TM {
    int sec, min, hour; // 0-59, 0-59, 0-23
    int mday;           // 1-31
    int mon;            // 0-11, 0 = January
    int year;           // years since 1900
    int wday;           // 0-6, 0 = Sunday
};

// Seconds since 1970-01-01 00:00:00 UTC. $WRENFELD_CLOCK, when set to a
// number, fixes the clock at that second (for tests and reproducible runs).
int32_t plat_time();

// The breakdown of a time stamp as GMT.
PLAT_TM plat_gmtime(int32_t t);
