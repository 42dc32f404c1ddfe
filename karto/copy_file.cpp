// Appending one open file to another through OutBuff.
#include "karto/karto.h"

#include <cerrno>

namespace karto {

// Appends the whole content of in, from its start, to out; gives the bytes
// copied. A failed write or read ends the run.
long copy_file(PFILE* out, PFILE* in) {
    if (pf_seek(in, 0, PF_SEEK_SET) != 0) errormsgf("could not read spool file - errno %d", errno);
    long copied = 0;
    size_t got;
    while ((got = pf_read(output.OutBuff, CHUNK, in)) > 0) {
        if (pf_write(output.OutBuff, got, out) != got)
            errormsgf("could not write to newsbase - errno %d", errno);
        copied += static_cast<long>(got);
    }
    if (pf_error(in)) errormsgf("could not read spool file - errno %d", errno);
    return copied;
}

} // namespace karto
