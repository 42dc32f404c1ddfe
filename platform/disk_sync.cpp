/*
 * Hands the whole job to sync(), which covers all mounted file systems.
 */
#include "disk_sync.h"

#include <unistd.h>

void plat_sync_disks() {
    ::sync();
}
