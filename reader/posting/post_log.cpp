// The post log: every sent post, each entry opened by a separator line; a
// post that could not be queued has a line that says so behind it.
#include "posting.h"

#include <cstdio>

// In hand of the newsbase lock: the entries of two readers never mix.
void append_post_log(PFILE* data, const std::string& not_queued) {
    char path[sizeof my_stuff.news_dir + 16];
    std::snprintf(path, sizeof path, "%spost.log", my_stuff.news_dir);
    take_newsbase_lock();
    if (PFILE* log = pf_open(path, "at")) {
        pf_puts(ENTRY_SEPARATOR, log);
        if (!not_queued.empty()) pf_printf(log, "Not queued: %s\n", not_queued.c_str());
        if (pf_seek(data, 0, PF_SEEK_SET) == 0) {
            char piece[PIECE_MAX];
            for (size_t n; (n = read_piece(data, piece, sizeof piece)) > 0;)
                pf_write(piece, n, log);
        }
        pf_close(log);
    }
    release_newsbase_lock();
}
