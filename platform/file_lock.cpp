/*
 * Keeps an flock lock and a short text note on one descriptor, owned by the PLAT_LOCK until
 * plat_lock_close or plat_lock_remove deletes it. Where lock files are removed after use, the
 * order is open, lock, then plat_lock_is_named, and open again when that says no.
 */
#include "file_lock.h"

#include "dos_path.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

struct PLAT_LOCK {
    int fd;
};

PLAT_LOCK* plat_lock_open(const char* dos_path) {
    int fd = ::open(host_path(dos_path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    return new PLAT_LOCK{fd};
}

void plat_lock_close(PLAT_LOCK* lock) {
    if (!lock) return;
    ::close(lock->fd);
    delete lock;
}

bool plat_lock_try(PLAT_LOCK* lock) {
    return ::flock(lock->fd, LOCK_EX | LOCK_NB) == 0;
}

bool plat_lock_wait(PLAT_LOCK* lock) {
    int rc;
    // A signal handled during the wait ends flock with EINTR, which is no refusal, so the wait
    // starts again.
    while ((rc = ::flock(lock->fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    return rc == 0;
}

void plat_lock_release(PLAT_LOCK* lock) {
    ::flock(lock->fd, LOCK_UN);
}

bool plat_lock_is_named(PLAT_LOCK* lock, const char* dos_path) {
    struct stat held, named;
    return ::fstat(lock->fd, &held) == 0 && ::stat(host_path(dos_path).c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The name goes while the lock is still held; released first, another process could lock the file
// just before its name vanished.
void plat_lock_remove(PLAT_LOCK* lock, const char* dos_path) {
    ::unlink(host_path(dos_path).c_str());
    plat_lock_close(lock);
}

std::string plat_lock_note(PLAT_LOCK* lock) {
    char text[256];
    ssize_t n = ::pread(lock->fd, text, sizeof text - 1, 0);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : "";
}

void plat_lock_set_note(PLAT_LOCK* lock, const std::string& note) {
    // Cut to nothing first, so that a shorter note leaves no tail of a longer one.
    if (::ftruncate(lock->fd, 0) != 0) return;
    ssize_t rc = ::pwrite(lock->fd, note.data(), note.size(), 0);
    (void)rc;
}

bool plat_process_runs(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}
