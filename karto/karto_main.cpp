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

constexpr int SET_ASIDE = 2;
constexpr char BAD_DIR[] = "bad";

int set_aside_count = 0;

// A bad batch goes, unchanged, into "bad" inside the incoming directory
// (under a name of its own there), with a line in the log that says why;
// the run goes on with the next batch.
void set_aside(const std::string& file, const std::string& why) {
    set_aside_count++;
    std::string dir = std::string(my_stuff.incoming_dir) + BAD_DIR;
    std::string target = dir + "\\" + file;
    int rc = plat_make_dir(dir.c_str());
    for (int k = 1; rc == 0; k++) {
        rc = plat_rename_new(input.name, target.c_str());
        if (rc == 0 || errno != EEXIST) break;
        target = dir + "\\" + file + "." + std::to_string(k);
        rc = 0;
    }
    remove_progress(input.name);
    std::string line = std::string("batch ") + input.name + " " + why;
    if (rc == 0)
        line += ": set aside as " + host_path(target.c_str());
    else
        line += ": it cannot be set aside (errno " + std::to_string(errno) + ") and stays";
    log_line(line.c_str());
}

std::string reason(const UNPACKING& u) {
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

// Stores the articles of the batch name. The write order:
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
void store_batch(const std::string& file, const RECOVERY& from) {
    UNPACKING u = decode_batches(input.name, false);
    if (u.result != UNPACKING::TEXT && u.result != UNPACKING::CUT_SHORT) {
        set_aside(file, reason(u));
        return;
    }
    input.InPtr = input.InBuff;
    take_newsbase_lock();
    open_hist_file();
    BATCH_RUN run{input.name, from.state, from.stamp, u.result == UNPACKING::CUT_SHORT};
    FILED filed = process_cap(run);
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
    if (u.head.form == BATCH_FORM::PACKED) plat_remove(my_stuff.temp_name);
    if (filed == FILED::NOT_NEWS) set_aside(file, "holds no article");
}

// "-n": unpacks the batch name into temp_name and leaves both in place.
void unpack_only() {
    UNPACKING u = decode_batches(input.name, true);
    if (u.result != UNPACKING::TEXT && u.result != UNPACKING::CUT_SHORT) {
        messagef("batch %s %s", input.name, reason(u).c_str());
        errormsg("could not unpack compressed news batch");
    }
    out_printf("decompressed text left in %s, nothing stored\n",
               host_path(my_stuff.temp_name).c_str());
}

// Before any batch is filed: every batch that a stopped run was filing is
// brought to its last commit (the history included, which later batches
// append to); the records of batches that are gone go.
std::map<std::string, RECOVERY> recover_batches(const std::vector<std::string>& files) {
    remove_stale_progress(my_stuff.incoming_dir);
    std::map<std::string, RECOVERY> found;
    for (const std::string& file : files) {
        std::snprintf(input.name, sizeof input.name, "%s%s", my_stuff.incoming_dir, file.c_str());
        RECOVERY r = recover_batch(input.name);
        if (r.failed)
            errormsgf("cannot write progress record %s - errno %d",
                      progress_path(input.name).c_str(), errno);
        if (!r.note.empty()) messagef("%s: %s", input.name, r.note.c_str());
        if (r.state.articles || r.stamp) found[file] = r;
    }
    return found;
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

// Files every batch of the incoming directory in name order; "-n" only
// unpacks the first.
void file_batches(bool no_toss) {
    char in_name[256]; // the search pattern of the incoming directory
    std::snprintf(in_name, sizeof in_name, "%s*.*", my_stuff.incoming_dir);
    std::vector<std::string> files = plat_find_files(in_name);
    std::map<std::string, RECOVERY> resumed;
    if (!no_toss) {
        take_newsbase_lock(); // the recovery changes numbers and the history
        resumed = recover_batches(files);
        release_newsbase_lock();
    }
    for (const std::string& file : files) {
        std::snprintf(input.name, sizeof input.name, "%s%s", my_stuff.incoming_dir, file.c_str());
        out_printf("\nzadaror: %s => ", input.name);
        if (no_toss) {
            unpack_only();
            break;
        }
        auto it = resumed.find(file);
        store_batch(file, it == resumed.end() ? RECOVERY{} : it->second);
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
    release_buffers();
    close_active_file();
    out_flush();
    return set_aside_count ? SET_ASIDE : 0;
}

} // namespace

} // namespace karto

int main(int argc, char** argv) {
    return karto::run(argc, argv);
}
