// A lock on a file that the system keeps for the process: held until it is
// released, or until the process ends, however it ends (flock). The file
// also carries a short note of who holds the lock, for whoever waits.
#pragma once

#include <string>

struct PLAT_LOCK;

// Opens the lock file (made when missing); nullptr (errno set) when it
// cannot be. plat_lock_close releases the lock too.
PLAT_LOCK* plat_lock_open(const char* dos_path);
void plat_lock_close(PLAT_LOCK* lock);

// Takes the lock when no other holds it: true; false when one does (or it
// cannot be asked, errno set).
bool plat_lock_try(PLAT_LOCK* lock);
// Waits until the lock is taken; false (errno set) when it cannot be.
bool plat_lock_wait(PLAT_LOCK* lock);
void plat_lock_release(PLAT_LOCK* lock);

// For a lock file that lives only while it is held, so that its directory
// keeps no trace of it: after taking the lock, whether the file under the
// name is still the one locked (a holder that removed it as it let go
// leaves a waiter holding a file of no name: it opens the name again); and
// the holder's removal of the file, before it lets go and closes it.
bool plat_lock_is_named(PLAT_LOCK* lock, const char* dos_path);
void plat_lock_remove(PLAT_LOCK* lock, const char* dos_path);

// The note in the lock file, and replacing it (the holder writes its own).
std::string plat_lock_note(PLAT_LOCK* lock);
void plat_lock_set_note(PLAT_LOCK* lock, const std::string& note);

// Whether a process of that id runs (the process's own id:
// plat_process_id, environment.h).
bool plat_process_runs(long pid);
