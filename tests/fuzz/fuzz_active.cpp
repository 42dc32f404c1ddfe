// The active-file reader and its in-place update, on any file content.
#include "fuzz_support.h"
#include "newsstore/newsstore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_load_settings();
    fuzz_write("active", data, size);
    fuzz_guarded([] {
        load_active_file();
        for (ACTIVE* a = local_head; a; a = a->next) {
            a->hi_num++;
            update_active_entry(a);
            group_text_path(a);
        }
        find_news_group("comp.lang.c");
    });
    fuzz_reset();
    return 0;
}
