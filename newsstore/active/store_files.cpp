// The group store files: their paths, opening a group's text and index
// file for appending one article, and the posting sequence file "nseq".
#include "newsstore/newsstore.h"

#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A group file that must exist cannot be opened: the message names the
// file, the reason and the group, and what mends a missing one.
[[noreturn]] void group_file_failed(const char* which, const char* group, const std::string& path,
                                    int err) {
    fatal_exit(1, "active: cannot open %s file %s: %s (group %s%s)\n", which,
               host_path(path.c_str()).c_str(), plat_strerror(err), group,
               err == ENOENT ? "; wrenfeld-site check --heal makes its files" : "");
}

} // namespace

std::string newsbase_path(std::string_view base) {
    return std::string(my_stuff.news_dir) + "newsbase\\" + std::string(base);
}

std::string index_file_name(std::string_view gp_file) {
    return std::string(gp_file) + INDEX_SUFFIX;
}

std::string group_text_path(const ACTIVE* group) {
    return newsbase_path(group->gp_file);
}

std::string group_index_path(const ACTIVE* group) {
    return newsbase_path(index_file_name(group->gp_file));
}

namespace {

// Opens one of a known group's files, which must be there, at its end for
// appending; when it cannot be opened the program stops, naming the file
// and why.
PFILE* open_at_end(const ACTIVE* a, const std::string& path, const char* kind) {
    PFILE* f = plat_exists(path.c_str()) ? pf_open(path.c_str(), "ab") : nullptr;
    if (!f) group_file_failed(kind, a->group, path, plat_exists(path.c_str()) ? errno : ENOENT);
    pf_seek(f, 0, PF_SEEK_END);
    return f;
}

} // namespace

// Opens the group's text file at its end; changes no numbers (the caller
// counts the article once it is whole and indexed).
PFILE* open_text_file(const ACTIVE* group) {
    return group ? open_at_end(group, group_text_path(group), "text") : nullptr;
}

// Opens the group's index file at its end; changes no numbers.
PFILE* open_index_file(const ACTIVE* group) {
    return group ? open_at_end(group, group_index_path(group), "index") : nullptr;
}

namespace {

// post_sequence in hand of the lock.
int16_t next_in_sequence() {
    char path[512];
    std::snprintf(path, sizeof path, "%snseq", my_stuff.news_dir);
    int16_t number = 0;
    if (PFILE* f = pf_open(path, "rt")) {
        char text[32] = "";
        pf_gets(text, sizeof text, f);
        pf_close(f);
        long last = std::strtol(text, nullptr, 10);
        number = (last < 0 || last >= 32767) ? 0 : static_cast<int16_t>(last + 1);
    }
    // The new number goes to a file beside "nseq" that then replaces it, so
    // a stop half-way never leaves an empty counter behind.
    std::string fresh = std::string(path) + ".new";
    PFILE* out = pf_open(fresh.c_str(), "wt");
    if (!out) {
        err_printf("cannot create sequence file %s: %s\n", host_path(path).c_str(),
                   plat_strerror(errno));
        return 0;
    }
    bool written = pf_printf(out, "%d", number) > 0 && pf_sync(out) == 0;
    if (pf_close(out) != 0 || !written || plat_rename(fresh.c_str(), path) != 0) {
        int err = errno;
        plat_remove(fresh.c_str());
        err_printf("cannot write sequence file %s: %s\n", host_path(path).c_str(),
                   plat_strerror(err));
        return 0;
    }
    plat_sync_dir_of(path);
    return number;
}

} // namespace

// The next number of the local posting sequence: 0 on a fresh newsbase,
// then 1, 2, ...; after 32767 it goes on at 0. When "nseq" can be neither
// read nor written, says so and gives 0. Taken in hand of the newsbase
// lock, so that two readers never get the same number.
int16_t post_sequence() {
    take_newsbase_lock();
    int16_t number = next_in_sequence();
    release_newsbase_lock();
    return number;
}
