// The banner, the usage line and the messages that end a run.
#include "expire.h"

#include "platform/fatal.h"
#include "platform/output.h"

namespace {

// The version, the byte 0xE0 (a Greek alpha on the PC) and the notice.
constexpr const char VERSION_TEXT[] = "Wrenfeld 1.90\xE0 removes old articles and history records";

} // namespace

void print_banner() {
    err_printf("NEWSBASE EXPIRE\n%s\n\n", VERSION_TEXT);
}

void print_usage() {
    err_printf("usage:  expire <days>\n");
}

void expire_error(const char* message, const char* path) {
    fatal_exit(1, "\nexpire: %s, %s\n", message, path);
}

void sequence_error(int32_t found, int32_t expected) {
    fatal_exit(1, "\nwrenrd: article %ld found when %ld expected\n", static_cast<long>(found),
               static_cast<long>(expected));
}

// Bytes as kilobytes of 1000, rounded to the nearest.
int32_t kilobytes(int32_t bytes) {
    return (bytes + 500) / 1000;
}
