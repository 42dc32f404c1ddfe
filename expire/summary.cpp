// The figures: one line per rewritten group and the run's totals.
#include "expire.h"

#include "platform/output.h"

namespace expire {

// Sums stay in bytes and are rounded only when printed, so the total can differ from the sum of
// the group lines: three texts of 400 bytes each show 0Kb, yet their 1200 bytes make 1 Kb.
EXPIRE_TOTALS totals = {};

// answer_process calls this only for a result that is done, so a group whose rewrite failed adds
// nothing.
void record_group(const ACTIVE* group, const GROUP_RESULT& result) {
    // Both sizes are of the group's text; the index is not counted.
    int32_t bytes_deleted = result.size_before - result.size_after;
    totals.art_remaining += result.remaining;
    totals.art_deleted += result.deleted;
    totals.bytes_remaining += result.size_after;
    totals.bytes_deleted += bytes_deleted;
    // The "\r" writes over the prompt of offer_group; walk_groups ends the line.
    if (result.deleted > 0)
        out_printf("\r%-35s :  %4ld %5ldKb     %4ld %5ldKb", group->group,
                   static_cast<long>(result.remaining),
                   static_cast<long>(kilobytes(result.size_after)),
                   static_cast<long>(result.deleted), static_cast<long>(kilobytes(bytes_deleted)));
    else if (result.remaining > 0)
        out_printf("\r%-35s :  %4ld %5ldKb", group->group, static_cast<long>(result.remaining),
                   static_cast<long>(kilobytes(result.size_after)));
}

// Runs after expire_history, but dropped history records are not in these figures.
void print_summary() {
    out_printf("\nOf the newsgroups that were altered:\n\n"
               "%7ld articles were deleted\n"
               "%7ld Kb were deleted\n"
               "%7ld articles are remaining\n"
               "%7ld Kb of text is remaining\n",
               static_cast<long>(totals.art_deleted),
               static_cast<long>(kilobytes(totals.bytes_deleted)),
               static_cast<long>(totals.art_remaining),
               static_cast<long>(kilobytes(totals.bytes_remaining)));
}

} // namespace expire
