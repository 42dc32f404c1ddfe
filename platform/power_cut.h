// The power-cut mode of the fault seam (faults.h, power=DIR): a journal of
// what the disk holds, so that a run's files can be put back to it as a
// power cut would leave them.
//
// The model is the one a program must assume of a file system that keeps
// its own structure whole: the bytes of a file are on the disk once the
// file was synced (pf_sync), a name that was made, renamed or removed once
// its directory was synced (plat_sync_dir_of). Until then the disk holds
// what it held before: a file's content at its last sync (or before the
// run), the names of a directory as they were at its last sync.
//
// The journal, in DIR: a file "journal" of lines, each appended whole, and
// a copy of each content the disk is to hold, written before the line that
// names it:
//   N <id> <host path>       the name, on the disk, is file <id> (0: none)
//   C <id> -                 file <id> is empty on the disk
//   C <id> L <n> <host path> file <id> holds its first n bytes on the disk
//                            (a file only ever appended to, at that path)
//   C <id> B <copy>          file <id> holds the bytes of DIR/<copy>
#pragma once

#include <string>

// For the file services of the platform: what is about to change, and
// what changed. Each does nothing when the mode is off.
enum class POWER_CHANGE {
    APPEND,  // opened for appending (perhaps made)
    WRITE,   // opened for writing in place or anew (perhaps made), or cut
    REPLACE, // renamed, renamed over or removed
};
void power_before(const char* host_path, POWER_CHANGE change);
void power_after_open(const char* host_path, POWER_CHANGE change);
void power_after_rename(const char* host_from, const char* host_to);
void power_after_remove(const char* host_path);
void power_synced(int fd);
void power_dir_synced(const char* host_dir);

// Puts every file that the journal in journal_dir names back to what the
// disk holds: each name as on the disk, with the content on the disk.
// False when the journal cannot be read (there is none when the run
// changed nothing). For tests that kill a run from
// outside in the power-cut mode, and for the seam's own power cuts.
bool plat_power_cut(const char* journal_dir);
