#include "truncate.h"

#include "dos_path.h"

#include <unistd.h>

int plat_truncate(const char* dos_path, long size) {
    return ::truncate(host_path(dos_path).c_str(), static_cast<off_t>(size)) == 0 ? 0 : -1;
}
