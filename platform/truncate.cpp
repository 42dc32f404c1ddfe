/*
 * Cuts a file named by its DOS path, telling the power-cut journal beforehand and the fault seam
 * only after success.
 */
#include "truncate.h"

#include "dos_path.h"
#include "faults.h"
#include "power_cut.h"

#include <unistd.h>

int plat_truncate(const char* dos_path, long size) {
    std::string path = host_path(dos_path);
    power_before(path.c_str(), POWER_CHANGE::WRITE);
    if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0) return -1;
    fault_note_step("truncate", path.c_str());
    return 0;
}
