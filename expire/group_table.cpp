// The group table: every group of the active list is offered in turn and
// the user answers with one key.
#include "expire.h"

#include "platform/output.h"
#include "platform/raw_key.h"

namespace expire {

namespace {

enum class WALK { ON, QUIT };

using ANSWER = WALK (*)(ACTIVE* group, const EXPIRE_AGE& age);

WALK answer_process(ACTIVE* group, const EXPIRE_AGE& age) {
    GROUP_RESULT result = rewrite_group(group, age);
    if (result.done) record_group(group, result);
    return WALK::ON;
}

WALK answer_quit(ACTIVE* group, const EXPIRE_AGE&) {
    out_printf("\r%-35s Area skipped... Quit requested.", group->group);
    return WALK::QUIT;
}

WALK answer_skip(ACTIVE* group, const EXPIRE_AGE&) {
    out_printf("\r%-35s Area skipped...", group->group);
    return WALK::ON;
}

// "y" processes the group, "q" ends the walk (and so does the end of the
// input: no answer can come any more), any other key passes the group.
ANSWER answer_for(int key) {
    switch (key) {
    case 'y':
    case 'Y':
        return answer_process;
    case 'q':
    case 'Q':
    case -1:
        return answer_quit;
    default:
        return answer_skip;
    }
}

WALK offer_group(ACTIVE* group, const EXPIRE_AGE& age) {
    if (group->hi_num - group->lo_num <= 0) {
        out_printf("%-35s is empty. Next newsgroup.", group->group);
        return WALK::ON;
    }
    out_printf("%-35s, process it: ", group->group);
    return answer_for(plat_read_key())(group, age);
}

} // namespace

void print_table_head() {
    out_printf("NEWSGROUP                           :      ARTICLES         DELETED\n\n");
}

void walk_groups(ACTIVE* first, const EXPIRE_AGE& age) {
    for (ACTIVE* group = first; group; group = group->next) {
        if (has_rewrite_record(group)) finish_stopped_rewrite(group);
        refresh_group_numbers(group); // what other programs did meanwhile
        WALK walk = offer_group(group, age);
        out_printf("\n");
        if (walk == WALK::QUIT) break;
    }
}

} // namespace expire
