/*
 * Turns any bytes into one run of a batch target on fresh news files, then judges what is left on
 * disk. The input's size alone picks the variant, so the same input meets the same conditions
 * again. Faults are switched on only after the directory and the batch are written, and off before
 * closing, so that they hit store and not the preparation or the clean-up.
 */
#include "batch_news.h"

#include "fuzz_support.h"
#include "store_rules.h"

#include "newsstore/newsstore.h"
#include "platform/dos_path.h"
#include "tests/support/faults.h"
#include "tests/support/group_paths.h"

#include <string>

namespace {

struct GROUP {
    const char* name;
    const char* file;
    const char* numbers;
};

constexpr GROUP GROUPS[] = {
    {"junk", "junk", "00000000 00000000"},
    {"comp.graphics", "graphics", "00000000 00000000"},
    {"sci.space", "space", "00000100 00000100"},
    {"rec.autos", "autos", "00000000 00000000"},
    {"sci.crypt", "crypt", "00000007 00000007"},
    {"talk.politics.guns", "guns", "00000000 00000000"},
};

// Writes the active file, the groups' empty text and index files and an
// empty history.
void make_batch_news(bool with_junk) {
    std::string active;
    for (const GROUP& g : GROUPS) {
        if (!with_junk && std::string(g.name) == "junk") continue;
        active += std::string(g.name) + " " + g.file + " " + g.numbers + "\n";
        fuzz_write_path(group_text_file(fuzz_news_dir(), g.file), "");
        fuzz_write_path(group_index_file(fuzz_news_dir(), g.file), "");
    }
    fuzz_write("active", active);
    fuzz_write("history", "");
}

} // namespace

// Sizes 3, 7 and 11 go without "junk".
bool junk_for(size_t input_size) {
    return input_size % 4 != 3;
}

void set_faults_for(size_t input_size) {
    // A size of 5 leaves remainder 1 and gives 5 * 7919 % 32768 = 6827, thus "fill@6827".
    std::string fill = "fill@" + std::to_string(input_size * 7919 % 32768);
    set_faults(input_size % 4 == 1 ? fill.c_str() : nullptr);
}

void run_batch_input(const uint8_t* data, size_t size, void (*store)(), void (*close_up)()) {
    make_batch_news(size % 4 != 3);
    fuzz_write_path(host_path(my_stuff.temp_name), data, size);
    set_faults_for(size);
    fuzz_guarded(store);
    set_faults(nullptr);
    if (!fuzz_guarded(close_up) && !fuzz_guarded(close_up)) fuzz_fail("closing the files stopped");
    fuzz_reset();
    check_store_rules();
}
