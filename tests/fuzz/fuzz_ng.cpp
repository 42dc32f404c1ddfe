// The post-groups file reader.
#include "fuzz_support.h"
#include "newsstore/newsstore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_load_settings();
    // Only junk is active, so "comp.lang.c" below checks a group that the active file lacks, even
    // when ng holds no groups at all.
    fuzz_write("active", "junk junk 00000000 00000000\n");
    fuzz_write("ng", data, size);
    fuzz_guarded([] {
        load_active_file();
        for (POST_GROUPS* p = pg; p; p = p->next) check_valid_post_group(p->group);
        check_valid_post_group("comp.lang.c");
    });
    fuzz_reset();
    return 0;
}
