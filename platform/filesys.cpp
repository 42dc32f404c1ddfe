/*
 * Turns DOS paths into host paths and puts plain system calls behind them. Removing and renaming
 * also report to the power-cut journal and the fault seam: power_before ahead of the change, the
 * other notes only once it has succeeded, so a failed call leaves no step noted. A change of names
 * that must outlast a power cut needs plat_sync_dir or plat_sync_dir_of after it.
 */
#include "filesys.h"

#include "dos_path.h"
#include "faults.h"
#include "power_cut.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

bool plat_exists(const char* dos_path) {
    struct stat st;
    return ::stat(host_path(dos_path).c_str(), &st) == 0;
}

long plat_file_size(const char* dos_path) {
    struct stat st;
    if (::stat(host_path(dos_path).c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

long long plat_file_mtime(const char* dos_path) {
    struct stat st;
    if (::stat(host_path(dos_path).c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_mtime);
}

unsigned long long plat_file_id(const char* dos_path) {
    struct stat st;
    if (::stat(host_path(dos_path).c_str(), &st) != 0) return 0;
    // The device number sits above bit 40 and the inode number is mixed in below: device 2 with
    // inode 5 gives 2 * 2^40 + 5 = 2199023255557.
    return (static_cast<unsigned long long>(st.st_dev) << 40) ^
           static_cast<unsigned long long>(st.st_ino);
}

int plat_remove(const char* dos_path) {
    std::string path = host_path(dos_path);
    // Has to precede the unlink: with the journal on, the file's identity and content are taken
    // here, while the name still leads to them.
    power_before(path.c_str(), POWER_CHANGE::REPLACE);
    if (::unlink(path.c_str()) != 0) return -1;
    power_after_remove(path.c_str());
    fault_note_step("remove", path.c_str());
    return 0;
}

namespace {

// A rename as the seam sees it; replace: whether an existing target may
// be replaced.
int rename_noted(const char* dos_from, const char* dos_to, bool replace) {
    std::string from = host_path(dos_from), to = host_path(dos_to);
    // The forced failure comes before anything is journaled or moved, so both names stay as they
    // were.
    if (fault_rename_fails(to.c_str())) {
        errno = EIO;
        return -1;
    }
    // Both names are announced, since the source loses its name and the target may lose its file.
    power_before(from.c_str(), POWER_CHANGE::REPLACE);
    power_before(to.c_str(), POWER_CHANGE::REPLACE);
    // RENAME_NOREPLACE has the kernel test for the target and rename in one step; a separate test
    // beforehand would let another process make the target in between.
    int rc = replace ? std::rename(from.c_str(), to.c_str())
                     : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc != 0) return -1;
    power_after_rename(from.c_str(), to.c_str());
    fault_note_step("rename", to.c_str());
    fault_note_renamed(to.c_str());
    return 0;
}

} // namespace

int plat_rename(const char* dos_from, const char* dos_to) {
    return rename_noted(dos_from, dos_to, true);
}

int plat_rename_new(const char* dos_from, const char* dos_to) {
    return rename_noted(dos_from, dos_to, false);
}

int plat_make_dir(const char* dos_path) {
    if (::mkdir(host_path(dos_path).c_str(), 0777) == 0 || errno == EEXIST) return 0;
    return -1;
}

namespace {

int sync_host_dir(const std::string& dir) {
    if (fault_sync_fails(dir.c_str())) {
        errno = EIO;
        return -1;
    }
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int rc = ::fsync(fd);
    // Saved because close may overwrite errno, and the caller is to see why fsync failed.
    int err = errno;
    ::close(fd);
    if (rc != 0) {
        errno = err;
        return -1;
    }
    power_dir_synced(dir.c_str());
    fault_note_step("syncdir", dir.c_str());
    return 0;
}

} // namespace

// Trailing slashes are dropped because the journal compares the directory, as text, with what
// precedes a name's last slash; a lone "/" stays.
int plat_sync_dir(const char* dos_dir) {
    std::string dir = host_path(dos_dir);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return sync_host_dir(dir);
}

int plat_sync_dir_of(const char* dos_path) {
    std::string path = host_path(dos_path);
    size_t slash = path.rfind('/');
    // "in/a.txt" syncs "in", "/a.txt" syncs "/", and "a.txt" syncs ".".
    return sync_host_dir(slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : path.substr(0, slash));
}

std::string plat_program_dir() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the count.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string exe(path, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash + 1);
}

namespace {

bool wild_match(const char* pat, const char* name) {
    if (*pat == 0) return *name == 0;
    if (*pat == '*') {
        // "*.*" at the end stands for every name, also one without a dot
        if (pat[1] == '.' && pat[2] == '*' && pat[3] == 0) return true;
        // Tries the rest of the pattern on each tail of the name, the empty one included. For "*c"
        // on "bc", "c" fails against "bc" and then matches "c".
        for (const char* n = name;; n++) {
            if (wild_match(pat + 1, n)) return true;
            if (*n == 0) return false;
        }
    }
    if (*name == 0) return false;
    if (*pat != '?' && std::tolower(static_cast<unsigned char>(*pat)) !=
                           std::tolower(static_cast<unsigned char>(*name)))
        return false;
    return wild_match(pat + 1, name + 1);
}

} // namespace

namespace {

// The ordinary files matching the pattern whose names begin with a dot
// (dot_names) or do not, in name order.
std::vector<std::string> find_files(const char* dos_pattern, bool dot_names) {
    std::string full = host_path(dos_pattern);
    size_t slash = full.rfind('/');
    std::string dir = slash == std::string::npos ? "./" : full.substr(0, slash + 1);
    std::string pat = slash == std::string::npos ? full : full.substr(slash + 1);
    // A pattern that ends in a slash names only a directory, and so lists every file in it.
    if (pat.empty()) pat = "*.*";

    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (struct dirent* e = ::readdir(d)) {
        if ((e->d_name[0] == '.') != dot_names) continue;
        struct stat st;
        // "." and ".." get through the dot test when dot names are wanted, and drop out here as
        // directories. stat follows links, so a link to an ordinary file counts as one.
        if (::stat((dir + e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (wild_match(pat.c_str(), e->d_name)) names.emplace_back(e->d_name);
    }
    ::closedir(d);
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::vector<std::string> plat_find_files(const char* dos_pattern) {
    return find_files(dos_pattern, false);
}

std::vector<std::string> plat_find_dot_files(const char* dos_pattern) {
    return find_files(dos_pattern, true);
}

long long plat_free_space() {
    // A forced value of 0 counts too, as a full disk; only a negative one leads to the real
    // figure.
    if (long long faked = fault_free_disk(); faked >= 0) return faked;
    struct statvfs vfs;
    if (::statvfs(".", &vfs) != 0) return 0;
    return static_cast<long long>(vfs.f_bavail) * static_cast<long long>(vfs.f_frsize);
}

std::string plat_current_dir() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}
