// zadaror: takes every file of the incoming directory in name order,
// decompresses it, files the articles of the rnews batch into the newsbase
// and deletes the batch; a batch that cannot be unpacked is set aside.
// Exit codes: 0 after a complete run, 2 when it set batches aside, 1 for
// every fatal stop, 255 when the group "junk" is needed and missing.
#include "zadaror.h"

#include "newsstore/newsstore.h"
#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zadaror {

namespace {

constexpr int SET_ASIDE_EXIT = 2;

int set_aside_count = 0;

[[noreturn]] void could_not_unpack(const std::string& batch) {
    out_printf("could not unpack compressed news batch %s\n", host_path(batch.c_str()).c_str());
    fatal_quit(1);
}

// A bad batch goes, unchanged, into "bad" inside the incoming directory,
// with a line that says why; the run goes on with the next batch.
void set_aside(const std::string& batch, const std::string& why) {
    set_aside_count++;
    SET_ASIDE s = set_aside_batch(batch.c_str());
    out_printf("zadaror: batch %s %s%s\n", batch.c_str(), why.c_str(), set_aside_text(s).c_str());
}

// An incomplete batch waits for its rest, and says so, until it has not
// changed for BATCH_WAIT: then it is set aside with what it stored.
void incomplete(const std::string& batch, int32_t stored) {
    if (waited_too_long(batch.c_str()))
        set_aside(batch, stayed_incomplete_text(stored));
    else
        out_printf("zadaror: %s\n", incomplete_text(batch.c_str(), stored).c_str());
}

// Files one batch, in hand of the newsbase lock. Order:
//   1. the lock is taken, and with it the groups' numbers as the active
//      file has them now;
//   2. every article is stored in its groups and gets its history record,
//      and counts at its commit (the batch's progress record the commit
//      point, the copies and the records synced before it);
//   3. the history file is closed, the record rests, and the lock is
//      released;
//   4. the batch is deleted and the removal synced: from here on it counts
//      as done;
//   5. its progress record and the decompressed text are deleted (a record
//      whose batch is gone is swept by the next run).
// Any stop before step 4 leaves the batch and its record: the next run
// files what the record does not count. A batch cut short stays with its
// record (steps 4 and 5 wait) for a run that finds it whole.
void file_batch(const std::string& batch, const std::string& unpacked, const RECOVERY& from,
                bool cut_short) {
    PFILE* text = open_unpacked(unpacked);
    if (!text) could_not_unpack(batch);
    take_newsbase_lock();
    open_hist_file();
    int32_t stored = split_batch(text, batch.c_str(), from, cut_short);
    close_hist_file();
    forget_recovered_groups();
    release_newsbase_lock();
    pf_close(text);
    if (!cut_short) {
        plat_remove(batch.c_str());
        plat_sync_dir_of(batch.c_str());
        filing_end();
    }
    plat_remove(my_stuff.temp_name);
    if (cut_short) incomplete(batch, stored);
}

// "-n": the batch stays and its decompressed text is left for the user.
void leave_unpacked(const std::string& batch, const std::string& unpacked) {
    if (!leave_text(unpacked)) could_not_unpack(batch);
    out_printf("zadaror: %s decompressed into %s\n", host_path(batch.c_str()).c_str(),
               host_path(my_stuff.temp_name).c_str());
}

// Before any batch is filed: every batch that a stopped run was filing is
// brought to its last commit; the records of batches that are gone go.
std::map<std::string, RECOVERY> recover_batches(const std::vector<std::string>& batches) {
    remove_stale_progress(my_stuff.incoming_dir);
    std::map<std::string, RECOVERY> found;
    for (const std::string& batch : batches) {
        RECOVERY r = recover_batch(batch.c_str());
        if (r.failed) write_failed(progress_path(batch.c_str()).c_str());
        if (!r.note.empty()) out_printf("zadaror: %s: %s\n", batch.c_str(), r.note.c_str());
        if (r.state.articles || r.stamp) found[batch] = r;
    }
    return found;
}

// Files every batch of the incoming directory in name order; "-n" only
// unpacks the first.
void file_batches(bool no_toss) {
    take_unpacker_lock();
    std::string pattern = std::string(my_stuff.incoming_dir) + "*.*";
    std::vector<std::string> batches;
    for (const std::string& name : plat_find_files(pattern.c_str()))
        batches.push_back(std::string(my_stuff.incoming_dir) + name);
    std::map<std::string, RECOVERY> resumed;
    if (!no_toss) {
        take_newsbase_lock(); // the recovery changes numbers and the history
        resumed = recover_batches(batches);
        release_newsbase_lock();
    }
    for (const std::string& batch : batches) {
        out_printf("zadaror: processing %s\n", host_path(batch.c_str()).c_str());
        check_disk_space(batch.c_str());
        std::string unpacked, why;
        UNPACKED got = decompress_batch(batch.c_str(), &unpacked, &why);
        if (got == UNPACKED::BAD && no_toss)
            out_printf("zadaror: batch %s %s\n", batch.c_str(), why.c_str());
        if (got == UNPACKED::FAILED || (got == UNPACKED::BAD && no_toss)) could_not_unpack(batch);
        if (no_toss) {
            leave_unpacked(batch, unpacked);
            break;
        }
        if (got == UNPACKED::BAD) {
            set_aside(batch, why);
            continue;
        }
        auto it = resumed.find(batch);
        file_batch(batch, unpacked, it == resumed.end() ? RECOVERY{} : it->second,
                   got == UNPACKED::CUT_SHORT);
    }
}

int run(int argc, char** argv) {
    err_printf("ZADAROR: (%s)\n", plat_pc_text(VERSION_TEXT).c_str());
    bool no_toss = argc == 2 && std::strncmp(argv[1], "-n", 2) == 0;
    use_store_profile(zadaror_profile);
    name_newsbase_holder("zadaror");
    if (!load_stuff()) {
        std::string missing;
        for (const std::string& line : rc_shortfall()) missing += line + "\n";
        fatal_exit(1, "Couldn't read rc info\n%s", missing.c_str());
    }
    load_active_file();
    free_ng();
    at_fatal(undo_unfinished_store);
    file_batches(no_toss);
    release_unpacker_lock();
    close_active_file();
    out_flush();
    return set_aside_count ? SET_ASIDE_EXIT : 0;
}

} // namespace

} // namespace zadaror

int main(int argc, char** argv) {
    return zadaror::run(argc, argv);
}
