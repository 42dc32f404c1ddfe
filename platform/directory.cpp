/*
 * Answers questions about the host's files through stat, getcwd and access, keeping no state
 * between calls. Only the directory test goes through host_path; the other two functions take host
 * paths as they stand.
 */
#include "directory.h"

#include "dos_path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

bool plat_is_dir(const char* dos_path) {
    struct stat st;
    return ::stat(host_path(dos_path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string plat_absolute_path(const char* path) {
    std::string p = path;
    if (!p.empty() && p[0] == '/') return p;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return p;
    std::string dir = cwd;
    while (p.rfind("./", 0) == 0) p.erase(0, 2);
    if (p == ".") p.clear();
    if (p.empty()) return dir;
    return dir == "/" ? "/" + p : dir + "/" + p;
}

bool plat_command_exists(const std::string& name) {
    if (name.empty()) return false;
    if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // The bound includes dirs.size(), so an empty entry at the end is tried too: "/bin:" gives
    // "/bin", then ".", since an empty entry means the current directory.
    for (size_t start = 0; start <= dirs.size();) {
        size_t colon = dirs.find(':', start);
        if (colon == std::string::npos) colon = dirs.size();
        std::string candidate = colon > start ? dirs.substr(start, colon - start) : ".";
        candidate += '/';
        candidate += name;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = colon + 1;
    }
    return false;
}
