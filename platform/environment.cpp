/*
 * Thin wrappers over getenv and getpid; the returned string belongs to the environment.
 */
#include "environment.h"

#include <cstdlib>
#include <unistd.h>

const char* plat_getenv(const char* name) {
    return std::getenv(name);
}

int plat_process_id() {
    return static_cast<int>(::getpid());
}
