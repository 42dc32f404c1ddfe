#include "environment.h"

#include <cstdlib>

const char* plat_getenv(const char* name) {
    return std::getenv(name);
}
