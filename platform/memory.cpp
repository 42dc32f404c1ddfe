#include "memory.h"

#include "faults.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// What the system reports is read again after every megabyte handed out,
// so that a loop asking after each small allocation stays cheap.
constexpr unsigned long long REREAD_AFTER = 1 << 20;

unsigned long long since_read = REREAD_AFTER;
unsigned long long last_reading = 0;

unsigned long long read_available() {
    unsigned long long kb = 0;
    if (FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "MemAvailable:", 13) == 0) {
                kb = std::strtoull(line + 13, nullptr, 10);
                break;
            }
        std::fclose(f);
    }
    return kb * 1024;
}

} // namespace

void* plat_alloc(size_t n) {
    if (!fault_take_allocation(n)) return nullptr;
    void* p = std::malloc(n ? n : 1);
    if (p) since_read += n;
    return p;
}

void plat_free(void* p) {
    std::free(p);
}

unsigned long long plat_free_memory() {
    long long forced = fault_free_memory();
    if (forced >= 0) return static_cast<unsigned long long>(forced);
    if (since_read >= REREAD_AFTER) {
        last_reading = read_available();
        since_read = 0;
    }
    return last_reading > since_read ? last_reading - since_read : 0;
}
