/*
 * Points this process at the test directory, loads its settings and active file afresh, and runs
 * recover_group on each listed group under the newsbase lock.
 */
#include "recovery.h"

#include "newsstore/newsstore.h"

std::string recover_every_group(const NewsDir& news) {
    news.export_env();
    reset_store();
    std::string done;
    if (!load_stuff()) return "no settings";
    load_active_file();
    take_newsbase_lock();
    for (ACTIVE* a = local_head; a; a = a->next) {
        GROUP_RECOVERY r = recover_group(a);
        // Groups that needed nothing add no line, so an empty result means the store was already
        // whole.
        if (!r.rewrite_finished && !r.index_cut && !r.text_cut) continue;
        done += std::string(a->group) + ": " + (r.rewrite_finished ? "rewrite finished, " : "") +
                std::to_string(r.index_cut) + " index bytes cut, " + std::to_string(r.text_cut) +
                " text bytes cut\n";
    }
    release_newsbase_lock();
    reset_store();
    return done;
}
