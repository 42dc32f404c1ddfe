// Waiting until what was written is on the disk.
#pragma once

// Returns when every file written so far has reached the disk (for the
// benchmarks, which measure a newsbase that is on disk as well as one
// that was just written).
void plat_sync_disks();
