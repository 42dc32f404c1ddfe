// The post log: every sent post, each entry opened by a separator line.
#include "posting.h"

#include <cstdio>

// In hand of the newsbase lock: the entries of two readers never mix.
void append_post_log(PFILE* data) {
    char path[sizeof my_stuff.news_dir + 16];
    std::snprintf(path, sizeof path, "%spost.log", my_stuff.news_dir);
    take_newsbase_lock();
    if (PFILE* log = pf_open(path, "at")) {
        pf_puts(ENTRY_SEPARATOR, log);
        if (pf_seek(data, 0, PF_SEEK_SET) == 0) {
            char piece[PIECE_MAX];
            for (size_t n; (n = read_piece(data, piece, sizeof piece)) > 0;)
                pf_write(piece, n, log);
        }
        pf_close(log);
    }
    release_newsbase_lock();
}
