// The post log: every sent post, each entry opened by a separator line; a
// post that could not be queued has a line that says so behind it.
#include "posting.h"

#include "reader/viewer/viewer.h"

#include "newsstore/newsstore.h"

#include <string>

namespace wrenrd {

std::string post_log_path() {
    return std::string(my_stuff.news_dir) + "post.log";
}

// In hand of the newsbase lock: the entries of two readers never mix.
bool append_post_log(PFILE* data, const std::string& not_queued) {
    take_newsbase_lock();
    PFILE* log = pf_open(post_log_path().c_str(), "at");
    if (!log) {
        release_newsbase_lock();
        return false;
    }
    pf_puts(ENTRY_SEPARATOR, log);
    if (!not_queued.empty()) pf_printf(log, "Not queued: %s\n", not_queued.c_str());
    bool read = pf_seek(data, 0, PF_SEEK_SET) == 0;
    if (read) {
        char piece[PIECE_MAX];
        for (size_t n; (n = read_piece(data, piece, sizeof piece)) > 0;) pf_write(piece, n, log);
        read = !pf_error(data);
    }
    bool written = !pf_error(log);
    bool closed = pf_close(log) == 0;
    release_newsbase_lock();
    return closed && written && read;
}

} // namespace wrenrd
