// Setting a batch aside: a batch that cannot be unpacked, or that stayed
// incomplete too long, goes unchanged into "bad" inside its directory,
// with its progress record beside it, so that the run goes on and nothing
// of it is lost or filed twice.
#include "newsstore/newsstore.h"

#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/filesys.h"

#include <cerrno>
#include <string>

namespace {

constexpr char BAD_DIR[] = "bad";

// The batch's directory (with its separator) and its own name.
std::pair<std::string, std::string> split_path(const std::string& batch) {
    size_t slash = batch.find_last_of("/\\");
    size_t at = slash == std::string::npos ? 0 : slash + 1;
    return {batch.substr(0, at), batch.substr(at)};
}

} // namespace

// The write order:
//   1. "bad" is made when it is not there;
//   2. the batch is renamed into it, under its own name or, when a batch
//      there has that name, with ".1", ".2", ... behind it, and both
//      directories synced: from here the batch is set aside (a run finds
//      it no longer);
//   3. its progress record, when it has one, is renamed beside it under
//      the record's name for the new name (and the directories synced), so
//      that the two moved back together go on where the record says. The
//      batch's move is on the disk first: a record that went while its
//      batch came back after a power cut would have it filed again.
SET_ASIDE set_aside_batch(const char* batch) {
    SET_ASIDE s;
    auto [dir, file] = split_path(batch);
    std::string bad = dir + BAD_DIR;
    std::string target = bad + "\\" + file;
    int rc = plat_make_dir(bad.c_str());
    for (int k = 1; rc == 0; k++) {
        rc = plat_rename_new(batch, target.c_str());
        if (rc == 0 || errno != EEXIST) break;
        target = bad + "\\" + file + "." + std::to_string(k);
        rc = 0;
    }
    if (rc != 0) {
        s.err = errno;
        return s;
    }
    s.moved = true;
    s.target = host_path(target.c_str());
    plat_sync_dir_of(target.c_str());
    plat_sync_dir_of(batch);
    std::string record = progress_path(batch);
    std::string moved_record = progress_path(target.c_str());
    if (plat_exists(record.c_str()) && plat_rename(record.c_str(), moved_record.c_str()) == 0)
        s.record = host_path(moved_record.c_str());
    plat_sync_dir_of(target.c_str());
    plat_sync_dir_of(batch);
    return s;
}

std::string set_aside_text(const SET_ASIDE& s) {
    if (!s.moved) return ": it cannot be set aside (errno " + std::to_string(s.err) + ") and stays";
    std::string text = ": set aside as " + s.target;
    if (!s.record.empty())
        text += ", with its progress record " + s.record +
                " (moved back, the two go on from the articles it counts)";
    return text;
}

std::string unpacking_reason(const UNPACKING& u) {
    switch (u.result) {
    case UNPACKING::NOT_NEWS:
        return "is no news batch: it begins with " + u.first_bytes;
    case UNPACKING::NOT_VALID:
        return "does not decompress: " + u.tool + " -d gave exit status " +
               std::to_string(u.status) + " (" + u.head.packing + " data)";
    case UNPACKING::NO_BATCH:
        return "cannot be read - errno " + std::to_string(u.err);
    default:
        return "holds no article";
    }
}

bool waited_too_long(const char* batch) {
    long long written = plat_file_mtime(batch);
    return written >= 0 && plat_time() - written >= BATCH_WAIT;
}

std::string incomplete_text(const char* batch, int32_t articles) {
    return std::string("batch ") + batch + " is incomplete: " + std::to_string(articles) +
           (articles == 1 ? " article" : " articles") + " stored, waiting for the rest";
}

std::string stayed_incomplete_text(int32_t articles) {
    return "stayed incomplete for 24 hours (" + std::to_string(articles) +
           (articles == 1 ? " article" : " articles") + " of it stored)";
}
