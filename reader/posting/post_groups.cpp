// The groups of a post: splitting the Newsgroups value and checking that
// every name may be posted to.
#include "posting.h"

#include "reader/reader.h"
#include "reader/viewer/compose.h"

#include "newsstore/newsstore.h"

namespace wrenrd {

namespace {

const char NAME_BREAKS[] = ", ";

// The refusal, with the name cut so that the message fits its line.
void refuse_group(const char* name) {
    char text[MESSAGE_WIDTH + 1];
    fit_message(text, "** Can't post to ", name, " **");
    show_message(text);
    show_status("-- Press any key to continue --");
    wait_key();
}

} // namespace

const char* next_group_name(const char* groups, char* name) {
    return copy_word(groups, NAME_BREAKS, name, GROUPS_SIZE);
}

// 1 when groups names at least one group and each name is in the post-groups
// list (exactly, letter case counting); else 0, after telling the user about
// the first name refused (no message when groups names nothing).
int16_t check_post_groups(const char* groups) {
    char name[GROUPS_SIZE];
    const char* p = next_group_name(groups, name);
    if (!p) return 0;
    for (; p; p = next_group_name(p, name)) {
        if (!check_valid_post_group(name)) {
            refuse_group(name);
            return 0;
        }
    }
    return 1;
}

} // namespace wrenrd
