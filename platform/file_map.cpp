/*
 * Opens the file a second time by its host path and maps all of it; the descriptor is closed at
 * once, since a mapping outlives it.
 */
#include "file_map.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

bool pf_map(PFILE* f, FILE_MAP* map) {
    *map = FILE_MAP{};
    int fd = ::open(pf_host_path(f), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool mapped = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // mmap refuses a length of 0, so an empty file counts as mapped with null bytes, which
    // pf_unmap passes over.
    if (mapped && st.st_size > 0) {
        void* bytes =
            ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        mapped = bytes != MAP_FAILED;
        if (mapped)
            *map = FILE_MAP{static_cast<const char*>(bytes), static_cast<size_t>(st.st_size)};
    }
    ::close(fd);
    return mapped;
}

void pf_unmap(FILE_MAP* map) {
    if (map->bytes) ::munmap(const_cast<char*>(map->bytes), map->size);
    *map = FILE_MAP{};
}
