// The group list's key loop: one small function per key.
#include "list_screen.h"

#include "reader/reader.h"

#include "platform/console/console.h"

namespace {

struct GROUP_LIST {
    ACTIVE* head;
    ACTIVE* cursor;
    ACTIVE* top;
    ACTIVE* chosen; // what select_group returns
    bool done;
};

void redraw(GROUP_LIST& s) {
    show_groups(&s.top, s.cursor, 1);
}

void choose(GROUP_LIST& s) {
    s.chosen = s.cursor;
    s.done = true;
}

void quit(GROUP_LIST& s) {
    s.chosen = nullptr;
    s.done = true;
}

// The next group after the cursor that has unread articles; the search
// does not wrap round to the start of the list.
void next_unread(GROUP_LIST& s) {
    for (ACTIVE* g = s.cursor->next; g; g = g->next)
        if (group_unread(g) > 0) {
            s.cursor = g;
            return;
        }
    show_message("-- No more articles to read --");
}

void help(GROUP_LIST& s) {
    show_help(HELP_GROUPS);
    redraw(s);
}

void user_values(GROUP_LIST& s) {
    show_user_values();
    redraw(s);
}

void catch_up(GROUP_LIST& s) {
    mark_all_read(s.cursor);
    redraw(s);
}

void post(GROUP_LIST& s) {
    char subject[80] = "";
    post_article(nullptr, s.cursor->group, subject, sizeof subject);
    redraw(s);
}

void home(GROUP_LIST& s) {
    s.cursor = s.top = s.head;
    redraw(s);
}

void end(GROUP_LIST& s) {
    while (s.cursor->next) s.cursor = s.cursor->next;
}

void up(GROUP_LIST& s) {
    if (s.cursor->last) s.cursor = s.cursor->last;
}

void down(GROUP_LIST& s) {
    if (s.cursor->next) s.cursor = s.cursor->next;
}

void page_up(GROUP_LIST& s) {
    for (int i = 0; i < LIST_ROWS && s.cursor->last; i++) s.cursor = s.cursor->last;
}

void page_down(GROUP_LIST& s) {
    for (int i = 0; i < LIST_ROWS && s.cursor->next; i++) s.cursor = s.cursor->next;
}

struct KEY_ACTION {
    int key;
    void (*act)(GROUP_LIST&);
};

const KEY_ACTION group_keys[] = {
    {KEY_ENTER, choose},
    {KEY_ESC, quit},
    {KEY_TAB, next_unread},
    {'?', help},
    {'h', help},
    {KEY_EXTENDED + SCAN_F1, help},
    {KEY_EXTENDED + SCAN_F2, user_values},
    {'c', catch_up},
    {'p', post},
    {KEY_EXTENDED + SCAN_HOME, home},
    {KEY_EXTENDED + SCAN_END, end},
    {KEY_EXTENDED + SCAN_UP, up},
    {KEY_EXTENDED + SCAN_DOWN, down},
    {KEY_EXTENDED + SCAN_PGUP, page_up},
    {KEY_EXTENDED + SCAN_PGDN, page_down},
};

void dispatch(GROUP_LIST& s, int key) {
    for (const KEY_ACTION& k : group_keys)
        if (k.key == key) {
            k.act(s);
            return;
        }
}

// An active file without groups: the list says so and waits for ESC;
// the help pages still work.
void draw_empty_list() {
    draw_group_band();
    show_status(GROUP_LIST_STATUS);
    show_message("-- There are no newsgroups in the active file --");
}

ACTIVE* empty_group_list() {
    draw_empty_list();
    for (;;) {
        int key = read_key();
        if (key == KEY_ESC) return nullptr;
        if (key == '?' || key == 'h' || key == KEY_EXTENDED + SCAN_F1)
            show_help(HELP_GROUPS);
        else if (key == KEY_EXTENDED + SCAN_F2)
            show_user_values();
        else
            continue;
        draw_empty_list();
    }
}

} // namespace

// The group list: returns the group chosen with ENTER, none after ESC.
ACTIVE* select_group(ACTIVE* head, ACTIVE* current) {
    if (!head) return empty_group_list();
    refresh_active_numbers(); // what the unpackers and expire did meanwhile
    GROUP_LIST s{head, current ? current : head, current ? current : head, nullptr, false};
    redraw(s);
    while (!s.done) {
        dispatch(s, read_key());
        if (!s.done) show_groups(&s.top, s.cursor, 0);
    }
    return s.chosen;
}
