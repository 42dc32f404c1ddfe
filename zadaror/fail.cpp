// The run's own fatal stops for files that cannot be written or read.
#include "zadaror.h"

#include "platform/fatal.h"
#include "platform/output.h"

#include <cerrno>

void write_failed(const char* path) {
    int reason = errno;
    fatal_exit(1, "zadaror: cannot write %s - %s\n", path, plat_strerror(reason));
}

void read_failed(const char* path) {
    int reason = errno;
    fatal_exit(1, "zadaror: cannot read %s - %s\n", path, plat_strerror(reason));
}
