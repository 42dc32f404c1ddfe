// zadaror's splitter on any decompressed batch: the input
// is the decompressed batch, its articles are stored into a news directory
// of empty groups, and afterwards, whether the run ended or stopped, every
// group keeps the store rules. One input in four finds no "junk", one in
// four a disk that fills up (see set_faults_for).
#include "batch_news.h"
#include "fuzz_support.h"

#include "newsstore/newsstore.h"
#include "platform/fatal.h"
#include "zadaror/zadaror.h"

#include <string>

using namespace zadaror;

namespace {

PFILE* batch = nullptr;

// The batch the text stands for (its progress record goes beside it).
std::string batch_name() {
    return std::string(my_stuff.incoming_dir) + "fuzz";
}

// As zadaror's main does for one batch, without the decompression.
void file_the_batch() {
    load_active_file();
    free_ng();
    at_fatal(undo_unfinished_store);
    batch = open_unpacked(my_stuff.temp_name);
    if (!batch) fuzz_fail("cannot open %s", my_stuff.temp_name);
    open_hist_file();
    split_batch(batch, batch_name().c_str(), RECOVERY{});
    close_hist_file();
    pf_close(batch);
    batch = nullptr;
    filing_end();
}

void close_everything() {
    forget_fatal(undo_unfinished_store);
    remove_progress(batch_name().c_str());
    remove_spool();
    if (batch) pf_close(batch);
    batch = nullptr;
    close_hist_file();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    use_store_profile(zadaror_profile);
    fuzz_load_settings();
    fuzz_enter_root(); // "$$item" goes to the current directory
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    use_store_profile(zadaror_profile);
    run_batch_input(data, size, file_the_batch, close_everything);
    return 0;
}
