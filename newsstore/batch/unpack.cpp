// Unpacking a batch: its form from its first bytes, the compressed data
// copied to the work file without its "#! NAME" line, and the decompressor
// of its packing, the one installed beside the running program (PATH is
// not asked), run on the copy.
#include "newsstore/batch/packings.h"
#include "newsstore/newsstore.h"

#include "platform/command.h"
#include "platform/dos_path.h"
#include "platform/filesys.h"

#include <cerrno>

namespace {

// The decompressor's exit statuses (tools/compress): the data is not
// valid; the data ends before its compressed stream does.
constexpr int STATUS_NOT_VALID = 1;
constexpr int STATUS_CUT_SHORT = 3;

// Reads the batch's first bytes; false (errno set) when it cannot be read.
bool read_head(const char* batch, char* bytes, size_t* n) {
    PFILE* f = pf_open(batch, "rb");
    if (!f) return false;
    *n = pf_read(bytes, BATCH_HEAD_MAX, f);
    bool ok = !pf_error(f);
    int err = errno;
    pf_close(f);
    errno = err;
    return ok;
}

std::string tool_path(const PACKING& p) {
    return plat_program_dir() + p.tool;
}

void start_tool(UNPACKING& u, const PACKING& p, const std::string& packed) {
    u.tool = tool_path(p);
    u.running = plat_start_tied({u.tool, p.option, host_path(packed.c_str())});
    if (u.running < 0) {
        u.status = -1;
        u.result = UNPACKING::TOOL_FAILED;
    }
}

// The result by the decompressor's exit status.
void take_status(UNPACKING& u) {
    if (u.status == 0)
        u.result = UNPACKING::TEXT;
    else if (u.status == STATUS_CUT_SHORT)
        u.result = UNPACKING::CUT_SHORT;
    else if (u.status == STATUS_NOT_VALID)
        u.result = UNPACKING::NOT_VALID;
    else
        u.result = UNPACKING::TOOL_FAILED;
}

} // namespace

bool copy_batch_data(const char* batch, long from, const char* to, char* buffer, size_t size,
                     UNPACKING::RESULT* failure) {
    *failure = UNPACKING::NO_BATCH;
    PFILE* in = pf_open(batch, "rb");
    if (!in) return false;
    PFILE* out = nullptr;
    if (pf_seek(in, from, PF_SEEK_SET) == 0) {
        *failure = UNPACKING::NO_WORK_COPY;
        out = pf_open(to, "wb");
    }
    if (!out) {
        int err = errno;
        pf_close(in);
        errno = err;
        return false;
    }
    size_t got;
    bool wrote = true;
    while (wrote && (got = pf_read(buffer, size, in)) > 0)
        wrote = pf_write(buffer, got, out) == got;
    int err = errno;
    bool read_ok = !pf_error(in);
    pf_close(in);
    if (pf_close(out) != 0 && wrote) {
        wrote = false;
        err = errno;
    }
    *failure = read_ok ? UNPACKING::COPY_FAILED : UNPACKING::NO_BATCH;
    errno = err;
    return wrote && read_ok;
}

UNPACKING unpack_batch(const char* batch, const char* work, char* buffer, size_t size) {
    UNPACKING u = start_unpack(batch, work, buffer, size);
    finish_unpack(u);
    return u;
}

void finish_unpack(UNPACKING& u) {
    if (u.running < 0) return;
    u.status = plat_wait_tied(u.running);
    u.running = -1;
    take_status(u);
}

UNPACKING start_unpack(const char* batch, const char* work, char* buffer, size_t size) {
    UNPACKING u;
    char bytes[BATCH_HEAD_MAX];
    size_t n = 0;
    if (!read_head(batch, bytes, &n)) {
        u.err = errno;
        return u;
    }
    u.head = batch_head(bytes, n);
    u.first_bytes = n ? shown_bytes(bytes, n) : "nothing: it is empty";
    if (u.head.form == BATCH_FORM::UNKNOWN) {
        u.result = UNPACKING::NOT_NEWS;
        return u;
    }
    if (u.head.form == BATCH_FORM::PLAIN) {
        u.result = UNPACKING::TEXT;
        u.text = batch;
        return u;
    }
    std::string packed = std::string(work) + ".z";
    if (!copy_batch_data(batch, static_cast<long>(u.head.data_start), packed.c_str(), buffer, size,
                         &u.result)) {
        u.err = errno;
        return u;
    }
    plat_remove(work);
    start_tool(u, *packing_of(bytes + u.head.data_start, n - u.head.data_start), packed);
    u.text = work;
    return u;
}
