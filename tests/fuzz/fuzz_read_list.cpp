// The read-list reader and writer: whatever the user's rc file holds,
// loading it gives flags only inside each group's range, and what
// save_read_list writes loads back into the same flags and is written
// again byte for byte.
//
// The input's first 8 bytes give the numbers of one more group (which
// may be empty, reversed, or wider than the marks reach); the rest
// is the rc file.
#include "fuzz_support.h"
#include "newsstore/newsstore.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char FIXED_GROUPS[] = "junk junk 00000000 00000020\n"
                            "comp.os.msdos msdos 00000100 00000130\n"
                            "high.numbers high 00040000 00040100\n"
                            "wide.range wide 00000000 00040000\n"
                            "too.wide toowide 00000000 00070000\n"
                            "empty.group empty 00000005 00000005\n";

std::string flags_of_all() {
    std::string all;
    for (ACTIVE* a = local_head; a; a = a->next) {
        // a range of 1 to 65535 numbers has twice as many flags, any other none
        int64_t range = static_cast<int64_t>(a->hi_num) - a->lo_num;
        int32_t count = range < 1 || range > 65535 ? 0 : static_cast<int32_t>(range);
        if (count < 1 ? a->read_list != nullptr || a->read_room != 0 : a->read_room != 2 * count)
            fuzz_fail("%s: %d flags for a count of %d", a->group, a->read_room, count);
        for (int32_t i = 0; i < a->read_room; i++) {
            if (a->read_list[i] > 1) fuzz_fail("%s: flag %d is %d", a->group, i, a->read_list[i]);
            if (i >= count && a->read_list[i])
                fuzz_fail("%s: flag %d set beyond the range", a->group, i);
        }
        all += std::string(a->group) + ":";
        if (a->read_list) all.append(reinterpret_cast<const char*>(a->read_list), a->read_room);
        all += "\n";
    }
    return all;
}

std::string rc_path() {
    return fuzz_news_dir() + "/fuzz.nrc";
}

void round_trip() {
    load_active_file();
    load_read_list();
    std::string first = flags_of_all();
    save_read_list();
    std::string written = fuzz_read_path(rc_path());
    load_read_list();
    if (flags_of_all() != first) fuzz_fail("the written read list loads other flags");
    save_read_list();
    if (fuzz_read_path(rc_path()) != written)
        fuzz_fail("the read list is written otherwise the second time");
}

uint32_t number_at(const uint8_t* data) {
    uint32_t n;
    std::memcpy(&n, data, sizeof n);
    return n % 100000000;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_load_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    char extra[64];
    std::snprintf(extra, sizeof extra, "fuzz.group fuzz %08u %08u\n", number_at(data),
                  number_at(data + 4));
    fuzz_write("active", std::string(FIXED_GROUPS) + extra);
    fuzz_write("fuzz.nrc", data + 8, size - 8);
    if (!fuzz_guarded(round_trip)) fuzz_fail("the read list stopped the program");
    for (ACTIVE* a = local_head; a; a = a->next) xfree(a->read_list);
    fuzz_reset();
    return 0;
}
