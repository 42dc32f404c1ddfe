// Keeping one batch: it is written under a name beginning with a dot
// (karto and zadaror leave such names out), put on the disk, and renamed
// to a name of its own, which no batch had before.
#include "rnews/rnews.h"

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <cstdio>
#include <vector>

namespace rnews {

namespace {

constexpr size_t BLOCK = 1 << 16;
constexpr int TRIES = 1000;

// A name that sorts by arrival: the time, then the process.
std::string batch_name(int attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "r%010ld.%05d", static_cast<long>(plat_time()),
                  plat_process_id());
    std::string s = name;
    return attempt ? s + "." + std::to_string(attempt) : s;
}

void say_failed(const char* what, const std::string& path, int err) {
    err_printf("rnews: cannot %s %s - %s\n", what, path.c_str(), plat_strerror(err));
}

// Copies standard input into out; false (errno set) when a read or a write
// fails. *bytes gets how many were copied.
bool copy_input(PFILE* out, long* bytes) {
    PFILE* in = pf_standard_input();
    std::vector<char> block(BLOCK);
    size_t got;
    bool wrote = true;
    *bytes = 0;
    while (wrote && (got = pf_read(block.data(), block.size(), in)) > 0) {
        wrote = pf_write(block.data(), got, out) == got;
        *bytes += static_cast<long>(got);
    }
    int err = errno;
    bool read = !pf_error(in);
    pf_close(in);
    errno = err;
    return wrote && read;
}

// Renames the written batch to a name no batch has; gives the name, or
// empty (errno set).
std::string rename_to_new_name(const std::string& incoming, const std::string& written) {
    for (int attempt = 0; attempt < TRIES; attempt++) {
        std::string name = incoming + batch_name(attempt);
        if (plat_rename_new(written.c_str(), name.c_str()) == 0) return name;
        if (errno != EEXIST) break;
    }
    return "";
}

} // namespace

// The write order:
//   1. standard input goes to a new file under a dot-name, made for this
//      batch alone;
//   2. that file is put on the disk and closed;
//   3. it is renamed to its batch name: from here karto sees it, whole;
//   4. the directory is put on the disk: from here it stays.
// Any failure before step 4 removes the dot-name file and keeps nothing.
std::string spool_batch(const std::string& incoming, bool* empty) {
    std::string written = incoming + "." + batch_name(0) + ".in";
    PFILE* out = pf_open(written.c_str(), "wbx");
    if (!out) {
        say_failed("make", written, errno);
        return "";
    }
    long bytes = 0;
    bool copied = copy_input(out, &bytes);
    int err = errno;
    if (copied && pf_sync(out) != 0) {
        copied = false;
        err = errno;
    }
    if (pf_close(out) != 0 && copied) {
        copied = false;
        err = errno;
    }
    *empty = copied && bytes == 0;
    std::string name = copied && !*empty ? rename_to_new_name(incoming, written) : "";
    if (name.empty()) {
        if (!copied)
            say_failed("write", written, err);
        else if (!*empty)
            say_failed("rename", written, errno);
        plat_remove(written.c_str());
        return "";
    }
    if (plat_sync_dir(incoming.c_str()) != 0) {
        say_failed("sync", incoming, errno);
        return "";
    }
    return name;
}

} // namespace rnews
