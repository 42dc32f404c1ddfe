#include "truncate.h"

#include "dos_path.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

int plat_truncate(const char* dos_path, long size) {
    std::string path = host_path(dos_path);
    struct stat st;
    if (size < 0 || ::stat(path.c_str(), &st) != 0) {
        if (size < 0) errno = EINVAL;
        return -1;
    }
    if (st.st_size <= size) return 0;
    return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0 ? 0 : -1;
}
