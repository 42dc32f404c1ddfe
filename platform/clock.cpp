/*
 * Narrows the system's time to 32-bit seconds and splits such seconds into GMT fields.
 */
#include "clock.h"

#include "environment.h"

#include <cstdlib>
#include <ctime>

int32_t plat_time() {
    const char* fixed = plat_getenv("WRENFELD_CLOCK");
    // An empty value counts as unset; text with no leading number gives second 0.
    if (fixed && *fixed) return static_cast<int32_t>(std::strtol(fixed, nullptr, 10));
    return static_cast<int32_t>(std::time(nullptr));
}

PLAT_TM plat_gmtime(int32_t t) {
    time_t tt = t;
    struct tm tm {};
    gmtime_r(&tt, &tm);
    return PLAT_TM{tm.tm_sec, tm.tm_min, tm.tm_hour, tm.tm_mday, tm.tm_mon, tm.tm_year, tm.tm_wday};
}
