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

UNPACKED decompress_batch(const char* batch, std::string* text, std::string* why) {
    char block[BLOCK];
    UNPACKING u = unpack_batch(batch, my_stuff.temp_name, block, sizeof block);
    std::string copy = std::string(my_stuff.temp_name) + ".z";
    *text = u.text;
    switch (u.result) {
    case UNPACKING::TEXT:
        return UNPACKED::WHOLE;
    case UNPACKING::CUT_SHORT:
        return UNPACKED::CUT_SHORT;
    case UNPACKING::NOT_NEWS:
    case UNPACKING::NOT_VALID:
        *why = unpacking_reason(u);
        return UNPACKED::BAD;
    case UNPACKING::NO_BATCH:
        out_printf("batchfile %s could not be opened: %s\n", host_path(batch).c_str(),
                   plat_strerror(u.err));
        return UNPACKED::FAILED;
    case UNPACKING::NO_WORK_COPY:
        out_printf("cannot open output file %s: %s\n", host_path(copy.c_str()).c_str(),
                   plat_strerror(u.err));
        return UNPACKED::FAILED;
    case UNPACKING::COPY_FAILED:
        errno = u.err;
        write_failed(copy.c_str());
    default:
        out_printf("zadaror: %s -d failed with exit status %d on %s\n", u.tool.c_str(), u.status,
                   batch);
        return UNPACKED::FAILED;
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
