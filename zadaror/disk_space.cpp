// The disk-space test made before a batch is unpacked.
#include "zadaror.h"

#include "platform/fatal.h"
#include "platform/filesys.h"

namespace zadaror {

// Unpacking needs room for the compressed copy and the decompressed text:
// 2.8 times the batch for the text, twice that to be safe (the fraction
// dropped). The room is that of the current directory's file system.
void check_disk_space(const char* batch) {
    long size = plat_file_size(batch);
    long needed = static_cast<long>(size * 2.8 * 2.0);
    if (plat_free_space() < needed)
        fatal_exit(1, "zadaror: %ld bytes of disk req'd to unpack batch\n", needed);
}

} // namespace zadaror
