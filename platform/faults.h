// The fault-injection seam. $WRENFELD_FAULTS holds a comma-separated list of
// faults that the file and memory services then produce, so that tests reach
// the error paths without a real full disk:
//
//   full@N          every file write fails (ENOSPC) once N bytes were written
//   fill@N          the disk is full once N bytes were written: what would
//                   make a file longer fails (ENOSPC), while bytes a file
//                   already has can still be written over, as on a real
//                   full disk
//   short=TEXT@N    writes to files whose host path contains TEXT fail once
//                   N bytes went to such files (the write that crosses N is short)
//   kill@N          the process kills itself (SIGKILL) once N bytes were written
//   rename=TEXT     a rename whose target contains TEXT fails (EIO)
//   killrename=TEXT@K  the process kills itself (SIGKILL) right after the
//                   K-th rename whose target contains TEXT (a stop right
//                   behind a commit point that writes nothing)
//   open=TEXT       opening a file whose host path contains TEXT fails (EACCES)
//   nomem@N         allocation fails once N bytes were allocated
//   freemem@N       the free memory reported is N less the bytes allocated
//   freedisk@N      the free disk space reported is N bytes
//   trace=PATH      every write is recorded as a line "<bytes written before
//                   it> <bytes> <host path>" appended to PATH (not itself a
//                   write through these services), so that a test can pick
//                   the kill@N that stops a run right after a given write
//
// The variable is read once, at the first question; a test that changes it
// in its own process calls fault_reload. Apart from that, only the platform
// layer calls these.
#pragma once

#include <cstddef>

// Reads $WRENFELD_FAULTS again; the counts start afresh.
void fault_reload();

// How many of the n bytes about to be written to host_path may be written,
// the first in_place of them over bytes the file already has; n when no
// fault applies. Sets errno when the answer is smaller than n.
size_t fault_write_allowance(const char* host_path, size_t n, size_t in_place);
// Whether a fault depends on where a write lands (fill@N): only then need
// the file services work that out.
bool fault_counts_in_place();

// Tells the seam that n bytes were written to host_path (and kills the
// process when a kill fault is due).
void fault_note_written(const char* host_path, size_t n);

bool fault_rename_fails(const char* host_target);
// Tells the seam that a rename to host_target was made (and kills the
// process when a killrename fault is due).
void fault_note_renamed(const char* host_target);
bool fault_open_fails(const char* host_path);

// Allocation accounting: whether n more bytes may be allocated (when so,
// they are counted at once, so an allocation looks the faults up once), and
// the free memory to report (negative when no fault sets it).
bool fault_take_allocation(size_t n);
long long fault_free_memory();

// The free disk space to report (negative when no fault sets it).
long long fault_free_disk();
