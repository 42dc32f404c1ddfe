// karto's run: every file of the incoming directory, in name order, is
// unpacked and its articles stored; "-n" only unpacks the first batch.
#include "karto/karto.h"

#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/filesys.h"
#include "platform/memory.h"
#include "platform/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Stores the articles of the batch name and deletes it. The write order:
//   1. the newsbase lock is taken, and with it the groups' numbers as the
//      active file has them now;
//   2. the articles go to the group files and the history file
//      (process_cap); they count once commit_counts has synced those and
//      written the groups' numbers to the active file (at the end of the
//      batch, and before a group's files are closed to make room);
//   3. the group files (at the end of process_cap) and the history file
//      are closed, every write checked, and the lock is released;
//   4. the batch is deleted, and the removal synced: from here it counts
//      as done;
//   5. the decompressed batch is deleted.
// A stop before step 4 leaves the batch for the next run, which stores it
// again from its first article.
void store_batch() {
    bool unpacked = false;
    temp_file = decode_batches(name, false, &unpacked);
    if (!temp_file) errormsg("could not unpack compressed news batch");
    InPtr = InBuff;
    take_newsbase_lock();
    open_hist_file();
    process_cap();
    close_hist_file();
    release_newsbase_lock();
    pf_close(temp_file);
    temp_file = nullptr;
    if (plat_remove(name) != 0)
        messagef("batch file %s could not be deleted - errno %d", name, errno);
    else
        plat_sync_dir_of(name);
    plat_remove(my_stuff.temp_name);
}

// "-n": unpacks the batch name into temp_name and leaves both in place.
void unpack_only() {
    bool unpacked = false;
    decode_batches(name, true, &unpacked);
    if (!unpacked) errormsg("could not unpack compressed news batch");
    out_printf("decompressed text left in %s, nothing stored\n",
               host_path(my_stuff.temp_name).c_str());
}

void allocate_buffers() {
    OutBuff = static_cast<char*>(plat_alloc(BUFF_SIZE));
    InBuff = static_cast<char*>(plat_alloc(BUFF_SIZE));
    if (!OutBuff || !InBuff) errormsg("OutaMemory!<tm>");
}

void release_buffers() {
    plat_free(InBuff);
    plat_free(OutBuff);
    InBuff = OutBuff = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    out_printf("%s", program);
    if (!load_stuff()) {
        err_printf("\nCouldn't read rc info");
        return 1;
    }
    bool no_toss = argc == 2 && std::strncmp(argv[1], "-n", 2) == 0;
    name_newsbase_holder("karto");
    at_fatal(undo_commit); // for the library's own stops
    head = load_active_file();
    free_ng();
    allocate_buffers();

    std::snprintf(in_name, sizeof in_name, "%s*.*", my_stuff.incoming_dir);
    for (const std::string& file : plat_find_files(in_name)) {
        std::snprintf(name, sizeof name, "%s%s", my_stuff.incoming_dir, file.c_str());
        out_printf("\nzadaror: %s => ", name);
        if (no_toss) {
            unpack_only();
            break;
        }
        store_batch();
    }
    release_buffers();
    close_active_file();
    out_flush();
    return 0;
}
