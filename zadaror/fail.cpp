// The run's own fatal stops for files that cannot be written or read.
#include "zadaror.h"

#include "platform/directory.h"
#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/output.h"

#include <cerrno>
#include <string>

namespace zadaror {

// The name is copied first: the fatal hooks may free the caller's copy.
void write_failed(const char* path) {
    int reason = errno;
    std::string name = plat_absolute_path(host_path(path).c_str());
    fatal_exit(1, "zadaror: cannot write %s - %s\n", name.c_str(), plat_strerror(reason));
}

void read_failed(const char* path) {
    int reason = errno;
    std::string name = plat_absolute_path(host_path(path).c_str());
    fatal_exit(1, "zadaror: cannot read %s - %s\n", name.c_str(), plat_strerror(reason));
}

} // namespace zadaror
