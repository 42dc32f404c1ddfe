// Unpacking one batch into the text of its articles: compressed data goes
// through a work file and compress (newsstore's start_unpack), rnews text
// is read where it is.
#include "karto/karto.h"

#include "platform/dos_path.h"
#include "platform/output.h"

#include "platform/filesys.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace karto {

namespace {

// "-n" on rnews text: the text is left in work as for compressed data.
void copy_plain(const UNPACKING& u, const char* work) {
    UNPACKING::RESULT failure;
    if (!copy_batch_data(u.text.c_str(), u.text_start, work, output.OutBuff, CHUNK, &failure))
        errormsgf("Unable to write to disk! (tmp batch file) - errno %d (%s)", errno,
                  host_path(work).c_str());
}

// The failures that are no fault of the batch end the run.
void stop_on_system_failure(const UNPACKING& u, const char* fn, const char* work) {
    std::string packed = std::string(work) + ".z";
    switch (u.result) {
    case UNPACKING::NO_WORK_COPY:
        messagef("cannot open output file %s - errno %d (%s)", host_path(packed.c_str()).c_str(),
                 u.err, plat_strerror(u.err));
        errormsgf("could not unpack compressed news batch %s", host_path(fn).c_str());
    case UNPACKING::COPY_FAILED:
        errno = u.err;
        errormsgf("Unable to write to disk! (tmp batch file) - errno %d (%s)", u.err,
                  host_path(packed.c_str()).c_str());
    case UNPACKING::TOOL_FAILED: {
        std::string why = "exit status " + std::to_string(u.status);
        char text[LINE_SIZE];
        std::snprintf(text, sizeof text, "spawning to compress: %s -d failed with %s on %s",
                      u.tool.c_str(), why.c_str(), fn);
        errormsg_because(text, why.c_str());
    }
    default:
        break;
    }
}

} // namespace

UNPACKING begin_decoding(const char* fn, const char* work) {
    return start_unpack(fn, work, output.OutBuff, CHUNK);
}

UNPACKING decode_batches(UNPACKING u, const char* fn, const char* work, bool no_toss) {
    finish_unpack(u);
    stop_on_system_failure(u, fn, work);
    if (u.result != UNPACKING::TEXT && u.result != UNPACKING::CUT_SHORT) return u;
    if (no_toss) {
        if (u.head.form == BATCH_FORM::PLAIN) copy_plain(u, work);
        return u;
    }
    input.text_name = u.text;
    input.temp_file = pf_open(u.text.c_str(), "rb");
    if (!input.temp_file)
        errormsgf("cannot open uncompressed file %s - errno %d", host_path(u.text.c_str()).c_str(),
                  errno);
    start_text(plat_file_size(u.text.c_str()));
    return u;
}

} // namespace karto
