/*
 * Puts the fault list into the environment before the reload that reads it.
 */
#include "faults.h"

#include "platform/faults.h"

#include <cstdlib>

void set_faults(const char* faults) {
    if (faults && *faults)
        ::setenv("WRENFELD_FAULTS", faults, 1);
    else
        ::unsetenv("WRENFELD_FAULTS");
    fault_reload();
}
