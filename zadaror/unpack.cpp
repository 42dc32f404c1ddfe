// Unpacking a batch: the copy without its first 12 bytes, compress, and
// the decompressed text.
#include "zadaror.h"

#include "newsstore/newsstore.h"
#include "platform/command.h"
#include "platform/dos_path.h"
#include "platform/filesys.h"
#include "platform/output.h"

namespace {

// Every batch starts with the 12 bytes of its "#! czadaror" line, which
// are dropped without looking at them.
constexpr size_t DROPPED_HEAD = 12;
constexpr size_t BLOCK = 1024;

std::string compressed_copy_name() {
    return std::string(my_stuff.temp_name) + ".z";
}

// Copies the rest of the batch; a failed read or write stops the run, so
// that a cut copy never passes for the whole batch.
void copy_without_head(PFILE* in, const char* in_path, PFILE* out, const std::string& out_path) {
    char block[BLOCK];
    pf_read(block, DROPPED_HEAD, in);
    size_t got;
    while ((got = pf_read(block, BLOCK, in)) > 0)
        if (pf_write(block, got, out) != got) write_failed(out_path.c_str());
    if (pf_error(in)) read_failed(in_path);
}

} // namespace

bool decompress_batch(const char* batch) {
    PFILE* in = pf_open(batch, "rb");
    if (!in) {
        out_printf("batchfile %s could not be opened: %s\n", host_path(batch).c_str(),
                   plat_strerror(errno));
        return false;
    }
    std::string copy = compressed_copy_name();
    PFILE* out = pf_open(copy.c_str(), "wb");
    if (!out) {
        int err = errno;
        pf_close(in);
        out_printf("cannot open output file %s: %s\n", host_path(copy.c_str()).c_str(),
                   plat_strerror(err));
        return false;
    }
    copy_without_head(in, batch, out, copy);
    pf_close(in);
    if (pf_close(out) != 0) write_failed(copy.c_str());
    plat_remove(my_stuff.temp_name);
    // compress leaves nothing behind when the data does not decompress, so
    // its failure shows when the decompressed text is opened.
    plat_run({"compress", "-d", host_path(copy.c_str())});
    return true;
}

PFILE* open_unpacked() {
    PFILE* text = pf_open(my_stuff.temp_name, "rb");
    if (!text)
        out_printf("cannot open uncompressed file %s: %s\n", host_path(my_stuff.temp_name).c_str(),
                   plat_strerror(errno));
    return text;
}
