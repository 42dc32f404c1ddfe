// The history reader: the in-memory index and the look-up of every
// Message-ID that the file holds.
#include "fuzz_support.h"
#include "newsstore/newsstore.h"

#include <string>
#include <vector>

namespace {
// Kept outside the function because the guarded lambda captures nothing; it therefore has to be
// cleared for each input.
std::vector<std::string> ids;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_load_settings();
    fuzz_write("active", "junk junk 00000000 00000000\ncomp.lang.c complang 00000000 00000000\n");
    fuzz_write("history", data, size);
    ids.clear();
    std::string text(reinterpret_cast<const char*>(data), size);
    // Stops at 16 lines, which bounds the look-ups for a large input.
    for (size_t start = 0; start < text.size() && ids.size() < 16;) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // A line without a blank, tab or carriage return is taken whole, and an empty line gives
        // an empty id.
        size_t w = line.find_first_of(" \t\r");
        ids.push_back(line.substr(0, w));
        start = end + 1;
    }
    fuzz_guarded([] {
        load_active_file();
        load_history_list();
        for (const std::string& id : ids) {
            // Each list is freed before the next look-up.
            free_cross_post_list(look_up_history(id.c_str(), "comp.lang.c"));
            free_cross_post_list(look_up_history(id.c_str(), ""));
        }
    });
    fuzz_reset();
    return 0;
}
