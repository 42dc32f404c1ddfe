// zadaror: takes every file of the incoming directory in name order,
// decompresses it, files the articles of the rnews batch into the newsbase
// and deletes the batch. Exit codes: 0 after a complete run, 1 for every
// fatal stop, 255 when the group "junk" is needed and missing.
#include "zadaror.h"

#include "newsstore/newsstore.h"
#include "platform/fatal.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cstring>
#include <string>

namespace {

[[noreturn]] void could_not_unpack(const std::string& batch) {
    out_printf("could not unpack compressed news batch %s\n", batch.c_str());
    fatal_quit(1);
}

// Files one decompressed batch, in hand of the newsbase lock. Order:
//   1. the lock is taken, and with it the groups' numbers as the active
//      file has them now;
//   2. every article is stored in its groups (each copy counts once its
//      number is in the active file) and gets its history record;
//   3. the history file is synced and closed, and the lock released;
//   4. the batch is deleted (and its removal synced): from here on it
//      counts as done;
//   5. the decompressed text is deleted.
// Any failure before step 4 stops the run and leaves the batch in place.
void file_batch(const std::string& batch) {
    PFILE* text = open_unpacked();
    if (!text) could_not_unpack(batch);
    take_newsbase_lock();
    open_hist_file();
    split_batch(text);
    sync_hist_file();
    close_hist_file();
    forget_recovered_groups();
    release_newsbase_lock();
    pf_close(text);
    if (plat_remove(batch.c_str()) == 0) plat_sync_dir_of(batch.c_str());
    plat_remove(my_stuff.temp_name);
}

// "-n": the batch stays and its decompressed text is left for the user.
void leave_unpacked(const std::string& batch) {
    PFILE* text = open_unpacked();
    if (!text) could_not_unpack(batch);
    pf_close(text);
    out_printf("zadaror: %s decompressed into %s\n", batch.c_str(), my_stuff.temp_name);
}

} // namespace

int main(int argc, char** argv) {
    err_printf("ZADAROR: (%s)\n", VERSION_TEXT);
    bool no_toss = argc == 2 && std::strncmp(argv[1], "-n", 2) == 0;
    use_store_profile(zadaror_profile);
    name_newsbase_holder("zadaror");
    if (!load_stuff()) fatal_exit(1, "Couldn't read rc info\n");
    load_active_file();
    free_ng();
    at_fatal(undo_unfinished_store);

    std::string pattern = std::string(my_stuff.incoming_dir) + "*.*";
    for (const std::string& name : plat_find_files(pattern.c_str())) {
        std::string batch = std::string(my_stuff.incoming_dir) + name;
        out_printf("zadaror: processing %s\n", batch.c_str());
        check_disk_space(batch.c_str());
        if (!decompress_batch(batch.c_str())) could_not_unpack(batch);
        if (no_toss) {
            leave_unpacked(batch);
            break;
        }
        file_batch(batch);
    }
    close_active_file();
    out_flush();
    return 0;
}
