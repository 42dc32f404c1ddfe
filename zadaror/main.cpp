// zadaror: takes every file of the incoming directory in name order,
// decompresses it, files the articles of the rnews batch into the newsbase
// and deletes the batch. Exit codes: 0 after a complete run, 1 for every
// fatal stop, 255 when the group "junk" is needed and missing.
#include "zadaror.h"

#include "newsstore/newsstore.h"
#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cstring>
#include <string>

namespace {

[[noreturn]] void could_not_unpack(const std::string& batch) {
    out_printf("could not unpack compressed news batch %s\n", host_path(batch.c_str()).c_str());
    fatal_quit(1);
}

// Files one decompressed batch. Order:
//   1. every article is stored in its groups (each copy counts once its
//      index line is closed) and gets its history record;
//   2. the history file is closed;
//   3. the batch is deleted: from here on it counts as done;
//   4. the decompressed text is deleted.
// Any failure before step 3 stops the run and leaves the batch in place.
void file_batch(const std::string& batch) {
    PFILE* text = open_unpacked();
    if (!text) could_not_unpack(batch);
    open_hist_file();
    split_batch(text);
    close_hist_file();
    pf_close(text);
    plat_remove(batch.c_str());
    plat_remove(my_stuff.temp_name);
}

// "-n": the batch stays and its decompressed text is left for the user.
void leave_unpacked(const std::string& batch) {
    PFILE* text = open_unpacked();
    if (!text) could_not_unpack(batch);
    pf_close(text);
    out_printf("zadaror: %s decompressed into %s\n", host_path(batch.c_str()).c_str(),
               host_path(my_stuff.temp_name).c_str());
}

} // namespace

int main(int argc, char** argv) {
    err_printf("ZADAROR: (%s)\n", plat_pc_text(VERSION_TEXT).c_str());
    bool no_toss = argc == 2 && std::strncmp(argv[1], "-n", 2) == 0;
    use_store_profile(zadaror_profile);
    if (!load_stuff()) {
        std::string missing;
        for (const std::string& line : rc_shortfall()) missing += line + "\n";
        fatal_exit(1, "Couldn't read rc info\n%s", missing.c_str());
    }
    load_active_file();
    free_ng();
    at_fatal(undo_unfinished_store);

    std::string pattern = std::string(my_stuff.incoming_dir) + "*.*";
    for (const std::string& name : plat_find_files(pattern.c_str())) {
        std::string batch = std::string(my_stuff.incoming_dir) + name;
        out_printf("zadaror: processing %s\n", host_path(batch.c_str()).c_str());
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
