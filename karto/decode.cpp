// Unpacking one compressed batch: the copy for compress (without a
// "#! czadaror" line), the run of compress, and the decompressed batch.
#include "karto/karto.h"

#include "platform/command.h"
#include "platform/dos_path.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

constexpr const char CZADAROR[] = "#! czadaror";
constexpr size_t CZADAROR_LEN = 11;
constexpr size_t HEAD_BYTES = 12; // the header line and the character that ends it

void write_work_copy(const void* data, size_t n, PFILE* out) {
    if (pf_write(data, n, out) != n)
        errormsgf("Unable to write to disk! (tmp batch file) - errno %d (%s)", errno,
                  host_path((std::string(my_stuff.temp_name) + ".z").c_str()).c_str());
}

// Copies the batch to out: the first 12 bytes only when they do not begin
// with "#! czadaror", then the rest. False when the batch cannot be read.
bool copy_batch(PFILE* in, PFILE* out) {
    char head_bytes[HEAD_BYTES];
    size_t got = pf_read(head_bytes, sizeof head_bytes, in);
    bool header =
        got >= CZADAROR_LEN && text_compare_nocase_n(head_bytes, CZADAROR, CZADAROR_LEN) == 0;
    if (!header && got) write_work_copy(head_bytes, got, out);
    while ((got = pf_read(OutBuff, CHUNK, in)) > 0) write_work_copy(OutBuff, got, out);
    return !pf_error(in);
}

// Writes the work copy temp_name + ".z"; false (after a message) when the
// batch or the copy cannot be opened or the batch cannot be read.
bool make_work_copy(const char* fn, const std::string& packed) {
    PFILE* in_file = pf_open(fn, "rb");
    if (!in_file) {
        messagef("batchfile %s could not be opened - errno %d (%s)", host_path(fn).c_str(), errno,
                 plat_strerror(errno));
        return false;
    }
    PFILE* out_file = pf_open(packed.c_str(), "wb");
    if (!out_file) {
        int err = errno;
        pf_close(in_file);
        messagef("cannot open output file %s - errno %d (%s)", host_path(packed.c_str()).c_str(),
                 err, plat_strerror(err));
        return false;
    }
    bool read_ok = copy_batch(in_file, out_file);
    int err = errno;
    pf_close(in_file);
    if (pf_close(out_file) != 0)
        errormsgf("Unable to write to disk! (tmp batch file) - errno %d (%s)", errno,
                  host_path(packed.c_str()).c_str());
    if (!read_ok)
        messagef("batchfile %s could not be read - errno %d (%s)", host_path(fn).c_str(), err,
                 plat_strerror(err));
    return read_ok;
}

} // namespace

PFILE* decode_batches(const char* fn, bool no_toss, bool* unpacked) {
    *unpacked = false;
    std::string packed = std::string(my_stuff.temp_name) + ".z";
    if (!make_work_copy(fn, packed)) return nullptr;
    plat_remove(my_stuff.temp_name);

    // compress gets the work file's name as one argument, as it stands.
    int rc = plat_run({"compress", "-d", host_path(packed.c_str())});
    if (rc == 127)
        errormsg("spawning to compress (no compress on PATH; the site's env.sh puts Wrenfeld's "
                 "first, which reads LZW and gzip batches)");
    if (rc > 0)
        errormsgf("spawning to compress (compress -d %s ended with exit code %d)",
                  host_path(packed.c_str()).c_str(), rc);
    PFILE* f = pf_open(my_stuff.temp_name, "rb");
    if (!f)
        errormsgf("cannot open uncompressed file %s - errno %d",
                  host_path(my_stuff.temp_name).c_str(), errno);
    *unpacked = true;
    if (!no_toss) return f;
    pf_close(f);
    return nullptr;
}
