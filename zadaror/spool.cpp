// The spool file "$$item": every article is written to it line by line and
// copied from it to each of its groups.
#include "zadaror.h"

#include "platform/directory.h"
#include "platform/fatal.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>

namespace zadaror {

namespace {

PFILE* spool = nullptr;
bool spool_made = false;
constexpr size_t BLOCK = 1024;

} // namespace

// Makes "$$item" anew (empty) for the next article.
void open_spool() {
    close_spool();
    spool = pf_open(SPOOL_NAME, "w+b");
    if (!spool)
        fatal_exit(1, "can't open temp article file %s: %s\n",
                   plat_absolute_path(SPOOL_NAME).c_str(), plat_strerror(errno));
    spool_made = true;
}

void spool_write(const char* bytes, size_t n) {
    if (pf_write(bytes, n, spool) != n) write_failed(SPOOL_NAME);
}

// Appends the whole spooled article to out.
void copy_spool_to(PFILE* out, const std::string& out_path) {
    if (pf_flush(spool) != 0) write_failed(SPOOL_NAME);
    pf_seek(spool, 0, PF_SEEK_SET);
    char block[BLOCK];
    size_t got;
    while ((got = pf_read(block, sizeof block, spool)) > 0)
        if (pf_write(block, got, out) != got) write_failed(out_path.c_str());
    if (pf_error(spool)) read_failed(SPOOL_NAME);
}

bool spool_is_open() {
    return spool != nullptr;
}

void close_spool() {
    if (spool) pf_close(spool);
    spool = nullptr;
}

// Closes and deletes "$$item" when this run made it.
void remove_spool() {
    close_spool();
    if (spool_made) plat_remove(SPOOL_NAME);
    spool_made = false;
}

} // namespace zadaror
