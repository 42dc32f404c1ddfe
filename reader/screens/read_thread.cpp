// Reading a thread article by article, and marking what was read.
#include "screens.h"

#include "reader/reader.h"
#include "reader/viewer/viewer.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"
#include "reader/viewer/compose.h"

#include <string>

namespace wrenrd {

namespace {

// The copies of the article in other groups, through the history. A place
// in a group that is no longer in the active file is passed over (junk's
// article of that number is another one).
void mark_cross_posts(ACTIVE* group, ARTICLE* article) {
    char address[128], message_id[MESSAGE_ID_SIZE];
    get_reply_info(article, address, message_id);
    CROSS_POSTS* places = look_up_history(message_id, group->group);
    for (CROSS_POSTS* cx = places; cx; cx = cx->next) {
        ACTIVE* other = find_stored_group(cx->group);
        if (!other) continue;
        if (cx->art_num > other->lo_num && cx->art_num <= other->hi_num)
            mark_article_read(other, cx->art_num);
    }
    free_cross_post_list(places);
}

// From a (just read) onwards: the next unread article of the thread, its
// position kept in *position; none when there is none.
ART_ENTRY* next_unread(ACTIVE* group, ART_ENTRY* a, int32_t* position) {
    for (; a; a = a->next, (*position)++)
        if (!article_is_read(group, a->art_num)) return a;
    show_message("-- No more articles in thread --");
    return nullptr;
}

// The article the viewer's code asks for after a.
ART_ENTRY* following(ACTIVE* group, ART_ENTRY* a, int16_t code, int32_t* position) {
    if (code == VIEW_TAB) return next_unread(group, a, position);
    if (code == VIEW_LEFT) {
        if (!a->last) return a;
        (*position)--;
        return a->last;
    }
    (*position)++;
    return a->next;
}

int16_t cannot_open_text(const ACTIVE* group) {
    char text[MESSAGE_WIDTH + 1];
    fit_message(text, "*** Cannot open article text file of ", group->group,
                " - press any key ***");
    show_message(text);
    read_key();
    return VIEW_ESC;
}

} // namespace

// Shows the thread's articles from start (at position) on, as the viewer's
// codes ask; every article shown is marked read with its cross-posted
// copies, ESC included. Returns the last code, or VIEW_CHANGED when the
// group was rewritten before the next article was taken.
int16_t read_thread(ACTIVE* group, THREAD* thread, ART_ENTRY* start, int32_t position) {
    std::string text_file = group_text_path(group);
    int16_t code = VIEW_ENTER;
    for (ART_ENTRY* a = start; a;) {
        // asked once the text is read: a rewrite before or while it was
        // opened shows there, and what was read is then not shown
        ARTICLE* article = load_article(text_file.c_str(), a->offset);
        if (open_group_changed()) {
            if (article) free_article(article);
            return VIEW_CHANGED;
        }
        if (!article) return cannot_open_text(group);
        code = view_article(group, article, thread, position, thread->count);
        mark_article_read(group, a->art_num);
        mark_cross_posts(group, article);
        free_article(article);
        if (code == VIEW_ESC) return code;
        a = following(group, a, code, &position);
    }
    return code;
}

} // namespace wrenrd
