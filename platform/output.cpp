#include "output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void out_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stdout, fmt, ap);
    va_end(ap);
}

void err_printf(const char* fmt, ...) {
    std::fflush(stdout);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
}

void out_flush() {
    std::fflush(stdout);
}

const char* plat_strerror(int err) {
    return std::strerror(err);
}
