// Unpacking a batch: its compressed data, behind the "#! NAME" line its
// first bytes may be (dropped unseen), copied and decompressed by the
// compress installed beside zadaror; rnews text is taken where it is.
#include "zadaror.h"

#include "newsstore/newsstore.h"
#include "platform/dos_path.h"
#include "platform/output.h"

#include <cerrno>

namespace zadaror {

namespace {

constexpr size_t BLOCK = 1024;

} // namespace

bool decompress_batch(const char* batch, std::string* text) {
    char block[BLOCK];
    UNPACKING u = unpack_batch(batch, my_stuff.temp_name, block, sizeof block);
    std::string copy = std::string(my_stuff.temp_name) + ".z";
    switch (u.result) {
    case UNPACKING::TEXT:
        *text = u.text;
        return true;
    case UNPACKING::NO_BATCH:
        out_printf("batchfile %s could not be opened: %s\n", host_path(batch).c_str(),
                   plat_strerror(u.err));
        return false;
    case UNPACKING::NO_WORK_COPY:
        out_printf("cannot open output file %s: %s\n", host_path(copy.c_str()).c_str(),
                   plat_strerror(u.err));
        return false;
    case UNPACKING::COPY_FAILED:
        errno = u.err;
        write_failed(copy.c_str());
    case UNPACKING::NOT_NEWS:
        out_printf("zadaror: %s is no news batch: it begins with %s\n", batch,
                   u.first_bytes.c_str());
        return false;
    default:
        out_printf("zadaror: %s -d failed with exit status %d on %s\n", u.tool.c_str(), u.status,
                   batch);
        return false;
    }
}

// "-n" on rnews text: the text is left in temp_name as for compressed data.
bool leave_text(const std::string& text) {
    if (text == my_stuff.temp_name) return true;
    char block[BLOCK];
    UNPACKING::RESULT failure;
    return copy_batch_data(text.c_str(), 0, my_stuff.temp_name, block, sizeof block, &failure);
}

PFILE* open_unpacked(const std::string& text) {
    PFILE* f = pf_open(text.c_str(), "rb");
    if (!f)
        out_printf("cannot open uncompressed file %s: %s\n", host_path(text.c_str()).c_str(),
                   plat_strerror(errno));
    return f;
}

} // namespace zadaror
