// karto's splitter and header reader on any decompressed batch: the input
// is the decompressed batch, its articles are stored into a news directory
// of empty groups, and afterwards, whether the run ended or stopped, every
// group keeps the store rules. One input in four finds no "junk", one in
// four a disk that fills up (see set_faults_for).
#include "batch_news.h"
#include "fuzz_support.h"

#include "karto/karto.h"
#include "platform/fatal.h"
#include "platform/filesys.h"
#include "platform/memory.h"

#include <cstdio>
#include <string>

using namespace karto;

namespace {

// The batch the text stands for (its progress record goes beside it).
std::string batch_name() {
    return std::string(my_stuff.incoming_dir) + "fuzz";
}

// As karto's main does for one batch, without the decompression.
void store_the_batch() {
    load_active_file();
    free_ng();
    at_fatal(abandon_filing);
    input.temp_file = pf_open(my_stuff.temp_name, "rb");
    if (!input.temp_file) fuzz_fail("cannot open %s", my_stuff.temp_name);
    start_text(plat_file_size(my_stuff.temp_name));
    input.InPtr = input.InBuff;
    open_hist_file();
    std::string name = batch_name();
    process_cap(BATCH_RUN{name.c_str(), BATCH_STATE{}});
    close_hist_file();
    pf_close(input.temp_file);
    input.temp_file = nullptr;
    filing_end();
}

// What a stop may have left open; karto's own stop closed it already.
void close_everything() {
    forget_fatal(abandon_filing);
    remove_progress(batch_name().c_str());
    forget_groups();
    if (output.spool) remove_spool();
    if (input.temp_file) pf_close(input.temp_file);
    input.temp_file = nullptr;
    close_hist_file();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_load_settings();
    fuzz_enter_root(); // "$$item" goes to the current directory
    output.OutBuff = static_cast<char*>(plat_alloc(BUFF_SIZE));
    input.InBuff = static_cast<char*>(plat_alloc(BUFF_SIZE));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::remove((fuzz_root() + "/karto.log").c_str()); // a stop's record would pile up
    run_batch_input(data, size, store_the_batch, close_everything);
    return 0;
}
