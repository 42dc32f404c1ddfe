// karto's run: every file of the incoming directory, in name order, is
// unpacked and its articles stored; "-n" only unpacks the first batch.
// Exit codes: 0 after a complete run, 2 when it set batches aside, 1 when
// the settings cannot be read (and the library's own stops), 255 for
// every stop through errormsg.
#include "karto/karto.h"

#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/filesys.h"
#include "platform/memory.h"
#include "platform/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace karto {

namespace {

constexpr int SET_ASIDE_EXIT = 2;

int set_aside_count = 0;

// A bad batch goes, unchanged, into "bad" inside the incoming directory
// (under a name of its own there), with a line in the log that says why;
// the run goes on with the next batch.
void set_aside(const std::string& why) {
    set_aside_count++;
    SET_ASIDE s = set_aside_batch(input.name);
    log_line((std::string("batch ") + input.name + " " + why + set_aside_text(s)).c_str());
}

// An incomplete batch waits for its rest, and says so, until it has not
// changed for BATCH_WAIT: then it is set aside with what it stored.
void incomplete(int32_t stored) {
    if (waited_too_long(input.name))
        set_aside(stayed_incomplete_text(stored));
    else
        message(incomplete_text(input.name, stored).c_str());
}

// Stores the articles of the batch name, decoded in u. The write order:
//   1. the newsbase lock is taken, and with it the groups' numbers as the
//      active file has them now;
//   2. the articles go uncounted to the group files and the history file,
//      and count at each commit (process_cap, with the batch's progress
//      record as the commit point, the files it counts synced before it);
//   3. the group files and the history file are closed, every write
//      checked, the record rests, and the lock is released;
//   4. a batch stored whole is deleted and the removal synced: from here
//      it counts as done;
//   5. its progress record and the decompressed text are deleted (a record
//      whose batch is gone is swept by the next run).
// The removal is on the disk before the record's: a record that went
// while its batch came back after a power cut would file the batch again.
// A stop before step 4 leaves the batch and its record for the next run,
// which stores what the record does not count; an incomplete batch stays
// with its record for a run that finds it whole.
void store_batch(const RECOVERY& from, const UNPACKING& u) {
    if (u.result != UNPACKING::TEXT && u.result != UNPACKING::CUT_SHORT) {
        set_aside(unpacking_reason(u));
        return;
    }
    input.InPtr = input.InBuff;
    take_newsbase_lock();
    open_hist_file();
    BATCH_RUN run{input.name, from.state, from.stamp, u.result == UNPACKING::CUT_SHORT};
    int32_t stored = 0;
    FILED filed = process_cap(run, &stored);
    close_hist_file();
    release_newsbase_lock();
    pf_close(input.temp_file);
    input.temp_file = nullptr;
    if (filed == FILED::WHOLE) {
        if (plat_remove(input.name) != 0)
            messagef("batch file %s could not be deleted - errno %d (%s)",
                     host_path(input.name).c_str(), errno, plat_strerror(errno));
        plat_sync_dir_of(input.name);
        filing_end();
    }
    if (u.head.form == BATCH_FORM::PACKED) plat_remove(u.text.c_str());
    if (filed == FILED::NOT_NEWS) set_aside("holds no article");
    if (filed == FILED::INCOMPLETE) incomplete(stored);
}

// "-n": unpacks the batch name into temp_name and leaves both in place.
void unpack_only() {
    UNPACKING u = decode_batches(begin_decoding(input.name, my_stuff.temp_name), input.name,
                                 my_stuff.temp_name, true);
    if (u.result != UNPACKING::TEXT && u.result != UNPACKING::CUT_SHORT) {
        messagef("batch %s %s", input.name, unpacking_reason(u).c_str());
        errormsg("could not unpack compressed news batch");
    }
    out_printf("decompressed text left in %s, nothing stored\n",
               host_path(my_stuff.temp_name).c_str());
}

// The path of a file of the incoming directory.
void name_batch(char (&name)[sizeof input.name], const std::string& file) {
    std::snprintf(name, sizeof name, "%s%s", my_stuff.incoming_dir, file.c_str());
}

// Before any batch is filed: every batch that a stopped run was filing is
// brought to its last commit (the history included, which later batches
// append to); the records of batches that are gone go.
std::map<std::string, RECOVERY> recover_batches(const std::vector<std::string>& files) {
    remove_stale_progress(my_stuff.incoming_dir);
    std::map<std::string, RECOVERY> found;
    for (const std::string& file : files) {
        name_batch(input.name, file);
        RECOVERY r = recover_batch(input.name);
        if (r.failed)
            errormsgf("cannot write progress record %s - errno %d",
                      progress_path(input.name).c_str(), errno);
        if (!r.note.empty()) messagef("%s: %s", input.name, r.note.c_str());
        if (r.state.articles || r.stamp) found[file] = r;
    }
    return found;
}

// What a stopped rnews left: its work files, unchanged for BATCH_WAIT.
void remove_abandoned_work_files() {
    for (const std::string& path : remove_abandoned_rnews_files(my_stuff.incoming_dir))
        log_line(("rnews's unfinished batch " + path + " was not written to for 24 hours: removed")
                     .c_str());
}

void allocate_buffers() {
    output.OutBuff = static_cast<char*>(plat_alloc(BUFF_SIZE));
    input.InBuff = static_cast<char*>(plat_alloc(BUFF_SIZE));
    if (!output.OutBuff || !input.InBuff) errormsg("OutaMemory!<tm>");
}

void release_buffers() {
    plat_free(input.InBuff);
    plat_free(output.OutBuff);
    input.InBuff = output.OutBuff = nullptr;
}

// The work file of the i-th batch of the run: two take turns, so that the
// next batch is decompressed into one while the text in the other is
// filed.
const char* work_file(size_t i) {
    static const std::string second = std::string(my_stuff.temp_name) + ".2";
    return i % 2 ? second.c_str() : my_stuff.temp_name;
}

// Files every batch of the incoming directory in name order; "-n" only
// unpacks the first. Each batch's decompressor is started as the batch
// before it has been decompressed, and works while that one is filed.
void file_batches(bool no_toss) {
    take_unpacker_lock();
    char in_name[256]; // the search pattern of the incoming directory
    std::snprintf(in_name, sizeof in_name, "%s*.*", my_stuff.incoming_dir);
    std::vector<std::string> files = plat_find_files(in_name);
    std::map<std::string, RECOVERY> resumed;
    if (!no_toss) {
        remove_abandoned_work_files();
        take_newsbase_lock(); // the recovery changes numbers and the history
        resumed = recover_batches(files);
        release_newsbase_lock();
    }
    UNPACKING next;
    for (size_t i = 0; i < files.size(); i++) {
        name_batch(input.name, files[i]);
        out_printf("\nzadaror: %s => ", input.name);
        if (no_toss) {
            unpack_only();
            break;
        }
        UNPACKING begun = i == 0 ? begin_decoding(input.name, work_file(i)) : next;
        UNPACKING u = decode_batches(begun, input.name, work_file(i), false);
        if (i + 1 < files.size()) {
            char next_name[sizeof input.name];
            name_batch(next_name, files[i + 1]);
            next = begin_decoding(next_name, work_file(i + 1));
        }
        auto it = resumed.find(files[i]);
        store_batch(it == resumed.end() ? RECOVERY{} : it->second, u);
    }
}

int run(int argc, char** argv) {
    out_printf("%s", program);
    if (!load_stuff()) {
        err_printf("\nCouldn't read rc info\n");
        print_rc_shortfall();
        return 1;
    }
    bool no_toss = argc == 2 && std::strncmp(argv[1], "-n", 2) == 0;
    name_newsbase_holder("karto");
    at_fatal(abandon_filing); // for the library's own stops
    load_active_file();
    free_ng();
    allocate_buffers();
    file_batches(no_toss);
    release_unpacker_lock();
    release_buffers();
    close_active_file();
    out_flush();
    return set_aside_count ? SET_ASIDE_EXIT : 0;
}

} // namespace

} // namespace karto

int main(int argc, char** argv) {
    return karto::run(argc, argv);
}
