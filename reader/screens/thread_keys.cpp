// The key loop of the thread list: one small function per key.
#include "list_screen.h"

#include "reader/reader.h"

#include "platform/console/console.h"

int16_t extract_mode = 0;

namespace {

struct THREAD_LIST {
    ACTIVE* group;
    THREAD* first;
    THREAD* top;
    THREAD* cursor;
};

// What a key leaves behind.
enum KEY_RESULT { STAY, REDRAW, LEAVE, RELOAD };

KEY_RESULT after_reading(int16_t code) {
    return code == VIEW_CHANGED ? RELOAD : REDRAW;
}

KEY_RESULT read_cursor_thread(THREAD_LIST* l) {
    return after_reading(read_thread(l->group, l->cursor, l->cursor->articles, 1));
}

// The first unread article from the cursor thread on (no wrap to the
// first thread), read from its place in its thread.
KEY_RESULT read_next_unread(THREAD_LIST* l) {
    for (THREAD* t = l->cursor; t; t = t->next) {
        int32_t position = 1;
        for (ART_ENTRY* a = t->articles; a; a = a->next, position++) {
            if (article_is_read(l->group, a->art_num)) continue;
            l->cursor = t;
            return after_reading(read_thread(l->group, t, a, position));
        }
    }
    show_message("-- No more articles to read --");
    return STAY;
}

KEY_RESULT help(THREAD_LIST*) {
    show_help(HELP_THREADS);
    return REDRAW;
}

KEY_RESULT user_values(THREAD_LIST*) {
    show_user_values();
    return REDRAW;
}

KEY_RESULT catch_up(THREAD_LIST* l) {
    mark_all_read(l->group);
    return REDRAW;
}

KEY_RESULT post_new(THREAD_LIST* l) {
    char subject[80] = "";
    post_article(nullptr, l->group->group, subject, sizeof subject);
    return REDRAW;
}

KEY_RESULT save(THREAD_LIST* l) {
    if (open_group_changed()) return RELOAD;
    save_thread(l->group, l->cursor);
    return STAY;
}

KEY_RESULT extract(THREAD_LIST* l) {
    if (open_group_changed()) return RELOAD;
    extract_mode = 1;
    save_thread(l->group, l->cursor);
    extract_mode = 0;
    return STAY;
}

// The cursor to the next thread that holds the search text.
KEY_RESULT find_next(THREAD_LIST* l) {
    THREAD* found = find_thread(l->group, l->cursor);
    show_message(found ? "" : "-- Not found --");
    if (found) l->cursor = found;
    return STAY;
}

KEY_RESULT search(THREAD_LIST* l) {
    if (ask_search_text()) return find_next(l);
    show_message("");
    return STAY;
}

KEY_RESULT search_again(THREAD_LIST* l) {
    return has_search_text() ? find_next(l) : search(l);
}

KEY_RESULT home(THREAD_LIST* l) {
    l->cursor = l->top = l->first;
    return REDRAW;
}

KEY_RESULT end(THREAD_LIST* l) {
    while (l->cursor->next) l->cursor = l->cursor->next;
    return STAY;
}

KEY_RESULT back(THREAD_LIST* l, int steps) {
    for (int i = 0; i < steps && l->cursor->last; i++) l->cursor = l->cursor->last;
    return STAY;
}

KEY_RESULT forward(THREAD_LIST* l, int steps) {
    for (int i = 0; i < steps && l->cursor->next; i++) l->cursor = l->cursor->next;
    return STAY;
}

KEY_RESULT extended_key(THREAD_LIST* l, int scan) {
    switch (scan) {
    case SCAN_RIGHT:
        return read_cursor_thread(l);
    case SCAN_F1:
        return help(l);
    case SCAN_F2:
        return user_values(l);
    case SCAN_HOME:
        return home(l);
    case SCAN_END:
        return end(l);
    case SCAN_UP:
        return back(l, 1);
    case SCAN_DOWN:
        return forward(l, 1);
    case SCAN_PGUP:
        return back(l, LIST_ROWS);
    case SCAN_PGDN:
        return forward(l, LIST_ROWS);
    default:
        return STAY;
    }
}

KEY_RESULT thread_key(THREAD_LIST* l, int key) {
    if (key >= KEY_EXTENDED) return extended_key(l, key - KEY_EXTENDED);
    switch (key) {
    case KEY_ENTER:
        return read_cursor_thread(l);
    case KEY_TAB:
        return read_next_unread(l);
    case KEY_ESC:
        return LEAVE;
    case '?':
    case 'h':
        return help(l);
    case 'c':
        return catch_up(l);
    case 'p':
        return post_new(l);
    case 's':
        return save(l);
    case 'w':
        return extract(l);
    case '/':
        return search(l);
    case 'n':
        return search_again(l);
    default:
        return STAY;
    }
}

} // namespace

// Runs the thread list of the group until ESC; true when it ends because
// the group was rewritten meanwhile.
bool select_thread(ACTIVE* group, THREAD* first) {
    THREAD_LIST l{group, first, first, first};
    show_threads(group, &l.top, l.cursor, 1);
    for (;;) {
        KEY_RESULT r = thread_key(&l, read_key());
        if (r == LEAVE) return false;
        if (r == RELOAD) return true;
        if (r == REDRAW) show_threads(group, &l.top, l.cursor, 1);
        show_threads(group, &l.top, l.cursor, 0);
    }
}
