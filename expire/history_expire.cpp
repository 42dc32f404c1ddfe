// Expiring the history file: records are kept or dropped whole by their
// time stamp (parse_history_record).
#include "expire.h"

#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <string>

namespace expire {

namespace {

TEXT_SOURCE old_history;
TEXT_SINK new_history;

// The rest of a record longer than a piece, gathered behind its start.
void read_long_record(std::string& record) {
    const char* piece;
    while (size_t n = source_piece(old_history, &piece)) {
        record.append(piece, n);
        if (piece[n - 1] == '\n') break;
    }
}

// Copies the young records; false when they could not all be written. A
// record of one piece, as nearly all are, goes from where it is read to
// the new file as it stands.
bool copy_young_records(int32_t now, int32_t limit) {
    old_history.holder = &new_history;
    const char* piece;
    std::string record;
    while (size_t n = source_piece(old_history, &piece)) {
        if (piece[n - 1] == '\n') {
            int32_t stamp = parse_history_record(std::string_view(piece, n)).stamp;
            if (!record_is_old(now, limit, stamp)) sink_hold(new_history, piece, n);
            continue;
        }
        record.assign(piece, n);
        read_long_record(record);
        if (!record_is_old(now, limit, parse_history_record(record).stamp))
            sink_put(new_history, record.data(), record.size());
    }
    bool written = sink_flush(new_history) && pf_sync(new_history.file) == 0;
    return pf_close(new_history.file) == 0 && written;
}

// Steps 1 and 2 of expire_history, in hand of the lock.
void expire_history_locked(int32_t now, int32_t limit) {
    std::string path = std::string(my_stuff.news_dir) + "history";
    std::string fresh = path + ".new";
    PFILE* from = pf_open(path.c_str(), "rb");
    if (!from)
        fatal_exit(1, "expire: cannot open file %s for input: %s\n",
                   host_path(path.c_str()).c_str(), plat_strerror(errno));
    PFILE* to = pf_open(fresh.c_str(), "wb");
    if (!to) {
        int err = errno;
        pf_close(from);
        fatal_exit(1, "expire: cannot open file %s for output: %s\n",
                   host_path(fresh.c_str()).c_str(), plat_strerror(err));
    }
    source_open(old_history, from);
    source_map(old_history);
    sink_open(new_history, to);
    bool written = copy_young_records(now, limit);
    source_close(old_history);
    if (!written) {
        plat_remove(fresh.c_str());
        err_printf("expire: no room to expire %s\n", host_path(path.c_str()).c_str());
        return;
    }
    if (plat_rename(fresh.c_str(), path.c_str()) != 0) {
        err_printf("expire: can't replace %s, %s\n", host_path(path.c_str()).c_str(),
                   plat_strerror(errno));
        plat_remove(fresh.c_str());
        return;
    }
    plat_sync_dir_of(path.c_str());
    plat_remove((path + ".bak").c_str());
}

} // namespace

// Rewrites the history file without the records that are limit seconds
// old or older, in hand of the newsbase lock (no record is added
// meanwhile). The write order:
//   1. the records to keep go to "history.new", which is synced, closed
//      and checked; when it was not written whole it is removed and
//      "history" stays as it was;
//   2. "history.new" is renamed over "history" (and the directory synced):
//      the change counts from here.
// There is no moment without a history file. A "history.bak" left by an
// older run goes afterwards.
void expire_history(const EXPIRE_AGE& age) {
    take_newsbase_lock();
    expire_history_locked(age.now, age.limit);
    release_newsbase_lock();
}

} // namespace expire
