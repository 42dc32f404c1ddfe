// Collecting the current article: in OutBuff (memory mode), or through
// the spool file "$$item" (file mode) for an article too big for OutBuff.
#include "karto/karto.h"

#include "platform/directory.h"
#include "platform/filesys.h"

#include <cerrno>
#include <cstring>

namespace karto {

namespace {

void open_spool() {
    output.spool = pf_open(tempfil, "w+b");
    if (!output.spool)
        errormsgf("could not open spool file, errno - %d (%s)", errno,
                  plat_absolute_path(tempfil).c_str());
}

} // namespace

size_t waiting_bytes() {
    return output.OutPtr ? static_cast<size_t>(output.OutPtr - output.OutBuff) : 0;
}

// Writes the waiting bytes to the spool file and empties OutBuff; a
// failure ends the run with the message given.
void flush_to_spool(const char* failure) {
    size_t n = waiting_bytes();
    if (n && pf_write(output.OutBuff, n, output.spool) != n) errormsgf(failure, errno);
    output.OutPtr = output.OutBuff;
    *output.OutPtr = 0;
}

// Appends text to the waiting bytes. When they would reach CHUNK, the
// article goes on through the spool file from here: the waiting bytes go
// there first, so nothing of an article is lost whatever its "#! rnews"
// length said.
void addtobuf(const char* txt, size_t length) {
    if (!output.OutPtr) output.OutPtr = output.OutBuff;
    bool full = waiting_bytes() + length >= CHUNK;
    if (full) output.use_file = 1;
    if (output.use_file && !output.spool) open_spool();
    if (full) flush_to_spool("could not write to spool file - errno %d");
    std::memcpy(output.OutPtr, txt, length);
    output.OutPtr += length;
    *output.OutPtr = 0;
}

// Stores one line of the article. A line that would read as the article
// separator in the group's text file is stored with a blank in front.
void store_line(const char* line, size_t length) {
    if (is_separator_line(line, true)) addtobuf(" ", 1);
    addtobuf(line, length);
}

// Closes and deletes the spool file.
void remove_spool() {
    pf_close(output.spool);
    output.spool = nullptr;
    plat_remove(tempfil);
}

} // namespace karto
