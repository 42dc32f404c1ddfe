// The key loop of the thread list: one small function per key.
#include "list_screen.h"
#include "screens.h"

#include "reader/posting/posting.h"
#include "reader/reader.h"
#include "reader/viewer/viewer.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"

namespace wrenrd {

// Turns each key press in the thread list into a KEY_RESULT that select_thread acts on. The
// handlers share one THREAD_LIST and move its cursor, while show_threads sets its top. LEAVE and
// RELOAD end the loop, REDRAW paints the whole page, and after STAY the page is painted only if
// the cursor has left it.
int16_t extract_mode = 0;

namespace {

// The cursor must never be null: the handlers and show_threads follow it unchecked.
struct THREAD_LIST {
    ACTIVE* group;
    THREAD* first;
    THREAD* top;
    THREAD* cursor;
};

KEY_RESULT after_reading(int16_t code) {
    return code == VIEW_CHANGED ? RELOAD : REDRAW;
}

KEY_RESULT read_cursor_thread(THREAD_LIST& l) {
    return after_reading(read_thread(l.group, l.cursor, l.cursor->articles, 1));
}

// The first unread article from the cursor thread on (no wrap to the
// first thread), read from its place in its thread.
KEY_RESULT read_next_unread(THREAD_LIST& l) {
    for (THREAD* t = l.cursor; t; t = t->next) {
        // Counts read articles too: with the first two read, the third is opened at position 3.
        int32_t position = 1;
        for (ART_ENTRY* a = t->articles; a; a = a->next, position++) {
            if (article_is_read(l.group, a->art_num)) continue;
            // Moved before reading, so the redraw afterwards marks the thread that was read.
            l.cursor = t;
            return after_reading(read_thread(l.group, t, a, position));
        }
    }
    show_message("-- No more articles to read --");
    return STAY;
}

KEY_RESULT leave(THREAD_LIST&) {
    return LEAVE;
}

KEY_RESULT help(THREAD_LIST&) {
    show_help(HELP_THREADS);
    return REDRAW;
}

KEY_RESULT user_values(THREAD_LIST&) {
    show_user_values();
    return REDRAW;
}

KEY_RESULT catch_up(THREAD_LIST& l) {
    mark_all_read(l.group);
    return REDRAW;
}

KEY_RESULT post_new(THREAD_LIST& l) {
    char subject[80] = "";
    post_article(nullptr, l.group->group, subject, sizeof subject);
    return REDRAW;
}

KEY_RESULT save(THREAD_LIST& l) {
    // The list holds article numbers and offsets from when it was built, so a changed group is
    // reloaded before anything is saved from it.
    if (open_group_changed()) return RELOAD;
    save_thread(l.group, l.cursor);
    return STAY;
}

KEY_RESULT extract(THREAD_LIST& l) {
    if (open_group_changed()) return RELOAD;
    // Set only around save_thread, which save calls too; left at 1 it would turn the next plain
    // save into an extract.
    extract_mode = 1;
    save_thread(l.group, l.cursor);
    extract_mode = 0;
    return STAY;
}

// The cursor to the next thread that holds the search text.
KEY_RESULT find_next(THREAD_LIST& l) {
    THREAD* found = find_thread(l.group, l.cursor);
    show_message(found ? "" : "-- Not found --");
    // A failed search leaves the cursor where it was.
    if (found) l.cursor = found;
    return STAY;
}

KEY_RESULT search(THREAD_LIST& l) {
    if (ask_search_text()) return find_next(l);
    show_message("");
    return STAY;
}

KEY_RESULT search_again(THREAD_LIST& l) {
    return has_search_text() ? find_next(l) : search(l);
}

const KEY_ACTION<THREAD_LIST> thread_keys[] = {
    {KEY_ENTER, read_cursor_thread},
    {KEY_EXTENDED + SCAN_RIGHT, read_cursor_thread},
    {KEY_TAB, read_next_unread},
    {KEY_ESC, leave},
    {'?', help},
    {'h', help},
    {KEY_EXTENDED + SCAN_F1, help},
    {KEY_EXTENDED + SCAN_F2, user_values},
    {'c', catch_up},
    {'p', post_new},
    {'s', save},
    {'w', extract},
    {'/', search},
    {'n', search_again},
    {KEY_EXTENDED + SCAN_HOME, list_home<THREAD_LIST>},
    {KEY_EXTENDED + SCAN_END, list_end<THREAD_LIST>},
    {KEY_EXTENDED + SCAN_UP, list_up<THREAD_LIST>},
    {KEY_EXTENDED + SCAN_DOWN, list_down<THREAD_LIST>},
    {KEY_EXTENDED + SCAN_PGUP, list_page_up<THREAD_LIST>},
    {KEY_EXTENDED + SCAN_PGDN, list_page_down<THREAD_LIST>},
};

} // namespace

// Runs the thread list of the group until ESC; true when it ends because
// the group was rewritten meanwhile.
bool select_thread(ACTIVE* group, THREAD* first) {
    THREAD_LIST l{group, first, first, first};
    show_threads(group, &l.top, l.cursor, 1);
    for (;;) {
        KEY_RESULT r = dispatch_key(thread_keys, l, read_key());
        if (r == LEAVE) return false;
        if (r == RELOAD) return true;
        if (r == REDRAW) show_threads(group, &l.top, l.cursor, 1);
        // After a REDRAW this only places the marker. After a move it compares indexes: with 19
        // rows and top at index 0, a cursor at 18 stays on the page and one at 19 draws a new
        // page.
        show_threads(group, &l.top, l.cursor, 0);
    }
}

} // namespace wrenrd
