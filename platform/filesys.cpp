#include "filesys.h"

#include "dos_path.h"
#include "faults.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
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

int plat_remove(const char* dos_path) {
    return ::unlink(host_path(dos_path).c_str()) == 0 ? 0 : -1;
}

int plat_rename(const char* dos_from, const char* dos_to) {
    std::string to = host_path(dos_to);
    if (fault_rename_fails(to.c_str())) {
        errno = EIO;
        return -1;
    }
    return std::rename(host_path(dos_from).c_str(), to.c_str()) == 0 ? 0 : -1;
}

namespace {

bool wild_match(const char* pat, const char* name) {
    if (*pat == 0) return *name == 0;
    if (*pat == '*') {
        // "*.*" at the end stands for every name, also one without a dot
        if (pat[1] == '.' && pat[2] == '*' && pat[3] == 0) return true;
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

std::vector<std::string> plat_find_files(const char* dos_pattern) {
    std::string full = host_path(dos_pattern);
    size_t slash = full.rfind('/');
    std::string dir = slash == std::string::npos ? "./" : full.substr(0, slash + 1);
    std::string pat = slash == std::string::npos ? full : full.substr(slash + 1);
    if (pat.empty()) pat = "*.*";

    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (struct dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        struct stat st;
        if (::stat((dir + e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (wild_match(pat.c_str(), e->d_name)) names.emplace_back(e->d_name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

long long plat_free_space() {
    if (long long faked = fault_free_disk(); faked >= 0) return faked;
    struct statvfs vfs;
    if (::statvfs(".", &vfs) != 0) return 0;
    return static_cast<long long>(vfs.f_bavail) * static_cast<long long>(vfs.f_frsize);
}

std::string plat_current_dir() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}
