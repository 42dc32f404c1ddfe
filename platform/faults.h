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
//   step@K          the process kills itself right behind its K-th step: each
//                   write, rename, removal, truncation, file sync and
//                   directory sync is a step, counted from 1 in the order of
//                   the trace below
//   power=DIR       the kills of kill@N and step@K are power cuts: before the
//                   process dies, every file it changed goes back to what the
//                   disk holds (its content at its last sync, or before the
//                   run), and names it made, renamed or removed since the
//                   last sync of their directory are as they were then. DIR
//                   (an empty directory) keeps the journal of what is on the
//                   disk, so that a test can also cut the power of a run it
//                   killed from outside (power_cut.h)
//   rename=TEXT     a rename whose target contains TEXT fails (EIO)
//   sync=TEXT       a sync of a file or directory whose host path contains
//                   TEXT fails (EIO)
//   killrename=TEXT@K  the process kills itself (SIGKILL) right after the
//                   K-th rename whose target contains TEXT (a stop right
//                   behind a commit point that writes nothing)
//   open=TEXT       opening a file whose host path contains TEXT fails (EACCES)
//   nomem@N         allocation fails once N bytes were allocated
//   freemem@N       the free memory reported is N less the bytes allocated
//   freedisk@N      the free disk space reported is N bytes
//   trace=PATH      every step is recorded as a line appended to PATH (not
//                   itself a write through these services): "<bytes written
//                   before it> <bytes> <host path>" for a write, and "<bytes
//                   written before it> <step> <host path>" for the others,
//                   with step one of "rename" (the path is the target),
//                   "remove", "truncate", "sync" and "syncdir" (the path is
//                   the directory), so that a test can pick the kill@N or
//                   the step@K (K the line's number) that stops a run right
//                   after a given step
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
// Tells the seam that a step other than a write was made ("rename",
// "remove", "truncate", "sync", "syncdir"; see trace above), and kills the
// process when a step fault is due.
void fault_note_step(const char* step, const char* host_path);

bool fault_rename_fails(const char* host_target);
// Tells the seam that a rename to host_target was made (and kills the
// process when a killrename fault is due).
void fault_note_renamed(const char* host_target);
bool fault_open_fails(const char* host_path);
bool fault_sync_fails(const char* host_path);

// The journal directory of the power-cut mode; none when it is off.
const char* fault_power_dir();

// Allocation accounting: whether n more bytes may be allocated (when so,
// they are counted at once, so an allocation looks the faults up once), and
// the free memory to report (negative when no fault sets it).
bool fault_take_allocation(size_t n);
long long fault_free_memory();

// The free disk space to report (negative when no fault sets it).
long long fault_free_disk();
