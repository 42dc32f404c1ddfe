// The group list's key loop: one small function per key.
#include "list_screen.h"
#include "screens.h"

#include "reader/posting/posting.h"
#include "reader/reader.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"

namespace wrenrd {

namespace {

struct GROUP_LIST {
    ACTIVE* first;
    ACTIVE* cursor;
    ACTIVE* top;
    ACTIVE* chosen; // what select_group returns
};

KEY_RESULT choose(GROUP_LIST& s) {
    s.chosen = s.cursor;
    return LEAVE;
}

KEY_RESULT quit(GROUP_LIST& s) {
    s.chosen = nullptr;
    return LEAVE;
}

// The next group after the cursor that has unread articles; the search
// does not wrap round to the start of the list.
KEY_RESULT next_unread(GROUP_LIST& s) {
    for (ACTIVE* g = s.cursor->next; g; g = g->next)
        if (group_unread(g) > 0) {
            s.cursor = g;
            return STAY;
        }
    show_message("-- No more articles to read --");
    return STAY;
}

KEY_RESULT help(GROUP_LIST&) {
    show_help(HELP_GROUPS);
    return REDRAW;
}

KEY_RESULT user_values(GROUP_LIST&) {
    show_user_values();
    return REDRAW;
}

KEY_RESULT catch_up(GROUP_LIST& s) {
    mark_all_read(s.cursor);
    return REDRAW;
}

KEY_RESULT post(GROUP_LIST& s) {
    char subject[80] = "";
    post_article(nullptr, s.cursor->group, subject, sizeof subject);
    return REDRAW;
}

const KEY_ACTION<GROUP_LIST> group_keys[] = {
    {KEY_ENTER, choose},
    {KEY_ESC, quit},
    {KEY_TAB, next_unread},
    {'?', help},
    {'h', help},
    {KEY_EXTENDED + SCAN_F1, help},
    {KEY_EXTENDED + SCAN_F2, user_values},
    {'c', catch_up},
    {'p', post},
    {KEY_EXTENDED + SCAN_HOME, list_home<GROUP_LIST>},
    {KEY_EXTENDED + SCAN_END, list_end<GROUP_LIST>},
    {KEY_EXTENDED + SCAN_UP, list_up<GROUP_LIST>},
    {KEY_EXTENDED + SCAN_DOWN, list_down<GROUP_LIST>},
    {KEY_EXTENDED + SCAN_PGUP, list_page_up<GROUP_LIST>},
    {KEY_EXTENDED + SCAN_PGDN, list_page_down<GROUP_LIST>},
};

// An active file without groups: the list says so and waits for ESC;
// the help pages still work.
const KEY_ACTION<GROUP_LIST> empty_list_keys[] = {
    {KEY_ESC, quit},
    {'?', help},
    {'h', help},
    {KEY_EXTENDED + SCAN_F1, help},
    {KEY_EXTENDED + SCAN_F2, user_values},
};

void draw_empty_list() {
    draw_group_band();
    show_status(GROUP_LIST_STATUS);
    show_message("-- There are no newsgroups in the active file --");
}

ACTIVE* empty_group_list() {
    GROUP_LIST s{nullptr, nullptr, nullptr, nullptr};
    draw_empty_list();
    for (;;) {
        KEY_RESULT r = dispatch_key(empty_list_keys, s, read_key());
        if (r == LEAVE) return s.chosen;
        if (r == REDRAW) draw_empty_list();
    }
}

} // namespace

// The group list: returns the group chosen with ENTER, none after ESC.
ACTIVE* select_group(ACTIVE* head, ACTIVE* current) {
    if (!head) return empty_group_list();
    refresh_active_numbers(); // what the unpackers and expire did meanwhile
    GROUP_LIST s{head, current ? current : head, current ? current : head, nullptr};
    show_groups(&s.top, s.cursor, 1);
    for (;;) {
        KEY_RESULT r = dispatch_key(group_keys, s, read_key());
        if (r == LEAVE) return s.chosen;
        if (r == REDRAW) show_groups(&s.top, s.cursor, 1);
        show_groups(&s.top, s.cursor, 0);
    }
}

} // namespace wrenrd
