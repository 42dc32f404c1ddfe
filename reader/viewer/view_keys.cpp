// The article viewer's key loop: one small function per key. A key that
// leaves the article keeps the code that view_article returns to
// read_thread.
#include "compose.h"
#include "viewer.h"

#include "reader/posting/posting.h"
#include "reader/reader.h"
#include "reader/screens/screens.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"

#include <cstring>

namespace wrenrd {

namespace {

constexpr int FIRST_TEXT_ROW = 5;
constexpr int LAST_TEXT_ROW = 23;
constexpr int PAGE_STEP = 18;

const char MAIL_INSTEAD[] = "Followup-To: poster - the author asks for mail. Mail a reply (y/n)? ";

struct VIEW {
    ACTIVE* group;
    ARTICLE* article;
    THREAD* thread;
    int32_t position;
    int32_t count;
    TEXT_LINE* top;
    int16_t code; // for read_thread, when the key leaves the article
};

// Where Home goes: the empty line after the header, or the first row of an
// article that has none.
TEXT_LINE* home_row(ARTICLE* a) {
    return a->body ? a->body : a->lines;
}

void draw(VIEW& v) {
    show_article(v.group, v.article, v.thread->subject, v.top, v.position, v.count);
}

void write_row_at(int screen_row, const TEXT_LINE* row) {
    con_goto(1, screen_row);
    con_clear_eol();
    con_puts(row ? row->text : " ");
}

// The text rows move down by one; rows 24 and 25 stay where they are.
KEY_RESULT line_up(VIEW& v) {
    if (!v.top->last) return STAY;
    v.top = v.top->last;
    con_goto(1, LAST_TEXT_ROW);
    con_delline();
    con_goto(1, FIRST_TEXT_ROW);
    con_insline();
    write_row_at(FIRST_TEXT_ROW, v.top);
    con_flush();
    return STAY;
}

// The text rows move up by one; the new bottom row is the one 18 rows
// below the new top.
KEY_RESULT line_down(VIEW& v) {
    if (!v.top->next) return STAY;
    v.top = v.top->next;
    con_goto(1, FIRST_TEXT_ROW);
    con_delline();
    con_goto(1, LAST_TEXT_ROW);
    con_insline();
    TEXT_LINE* bottom = v.top;
    for (int i = 0; i < LAST_TEXT_ROW - FIRST_TEXT_ROW && bottom; i++) bottom = bottom->next;
    write_row_at(LAST_TEXT_ROW, bottom);
    con_flush();
    return STAY;
}

KEY_RESULT page_up(VIEW& v) {
    for (int i = 0; i < PAGE_STEP && v.top->last; i++) v.top = v.top->last;
    return REDRAW;
}

KEY_RESULT page_down(VIEW& v) {
    for (int i = 0; i < PAGE_STEP && v.top->next; i++) v.top = v.top->next;
    return REDRAW;
}

KEY_RESULT home(VIEW& v) {
    v.top = home_row(v.article);
    return REDRAW;
}

// The last page that holds text: its last row of text at the bottom, or
// the page from Home when the text ends on it.
KEY_RESULT end(VIEW& v) {
    TEXT_LINE* home = home_row(v.article);
    TEXT_LINE* last_text = home;
    for (TEXT_LINE* row = home; row; row = row->next)
        if (std::strspn(row->text, " ") < std::strlen(row->text)) last_text = row;
    v.top = last_text;
    for (int i = 0; i < LAST_TEXT_ROW - FIRST_TEXT_ROW && v.top != home; i++) v.top = v.top->last;
    return REDRAW;
}

// The next row below the top that holds the search text becomes the top.
KEY_RESULT find_next(VIEW& v) {
    for (TEXT_LINE* row = v.top->next; row; row = row->next)
        if (holds_search_text(row->text, std::strlen(row->text))) {
            v.top = row;
            return REDRAW;
        }
    show_message("-- Not found --");
    return STAY;
}

KEY_RESULT search(VIEW& v) {
    if (!ask_search_text()) {
        show_message("");
        return STAY;
    }
    return find_next(v);
}

KEY_RESULT search_again(VIEW& v) {
    if (!has_search_text()) return search(v);
    return find_next(v);
}

KEY_RESULT help(VIEW&) {
    show_help(HELP_ARTICLE);
    return REDRAW;
}

KEY_RESULT user_values(VIEW&) {
    show_user_values();
    return REDRAW;
}

KEY_RESULT reply(VIEW& v) {
    mail_reply(v.article, v.thread->subject);
    return REDRAW;
}

KEY_RESULT reply_to(VIEW& v) {
    mail_reply_to(v.article, v.thread->subject);
    return REDRAW;
}

KEY_RESULT forward(VIEW& v) {
    mail_article(v.article);
    return REDRAW;
}

// "Followup-To: poster": the author wants answers by mail, not in the group.
bool wants_mail(const ARTICLE* article) {
    return text_compare_nocase(article->followup, "poster") == 0;
}

// The follow-up goes to the article's Followup-To groups when it names
// any; a new subject typed there becomes the thread's subject. An author
// who asks for answers by mail is offered a mail reply instead.
KEY_RESULT follow_up(VIEW& v) {
    if (wants_mail(v.article)) {
        if (ask_yes(MAIL_INSTEAD)) mail_reply(v.article, v.thread->subject);
        return REDRAW;
    }
    const char* groups = v.article->followup[0] ? v.article->followup : v.group->group;
    char subject[SUBJECT_SIZE];
    copy_text(subject, v.thread->subject, sizeof subject);
    post_article(v.article, groups, subject, sizeof subject);
    if (std::strcmp(subject, v.thread->subject) != 0) rename_thread(v.thread, subject);
    return REDRAW;
}

KEY_RESULT post_new(VIEW& v) {
    char subject[80] = "";
    post_article(nullptr, v.group->group, subject, sizeof subject);
    return REDRAW;
}

KEY_RESULT save(VIEW& v) {
    save_article(v.article);
    show_message("-- Done --");
    return REDRAW;
}

KEY_RESULT extract(VIEW& v) {
    article_extract_mode = 1;
    save_article(v.article);
    article_extract_mode = 0;
    show_message("--Done --");
    return REDRAW;
}

KEY_RESULT rot13(VIEW& v) {
    rot13_body(v.article);
    return REDRAW;
}

KEY_RESULT leave_with(VIEW& v, int16_t code) {
    v.code = code;
    return LEAVE;
}

KEY_RESULT escape(VIEW& v) {
    return leave_with(v, VIEW_ESC);
}

KEY_RESULT enter(VIEW& v) {
    return leave_with(v, VIEW_ENTER);
}

KEY_RESULT tab(VIEW& v) {
    return leave_with(v, VIEW_TAB);
}

KEY_RESULT left(VIEW& v) {
    return leave_with(v, VIEW_LEFT);
}

KEY_RESULT right(VIEW& v) {
    return leave_with(v, VIEW_RIGHT);
}

const KEY_ACTION<VIEW> view_keys[] = {
    {KEY_ESC, escape},
    {KEY_ENTER, enter},
    {KEY_TAB, tab},
    {KEY_EXTENDED + SCAN_LEFT, left},
    {KEY_EXTENDED + SCAN_RIGHT, right},
    {KEY_EXTENDED + SCAN_UP, line_up},
    {KEY_EXTENDED + SCAN_DOWN, line_down},
    {KEY_EXTENDED + SCAN_PGUP, page_up},
    {KEY_EXTENDED + SCAN_PGDN, page_down},
    {KEY_EXTENDED + SCAN_HOME, home},
    {KEY_EXTENDED + SCAN_END, end},
    {'?', help},
    {'h', help},
    {KEY_EXTENDED + SCAN_F1, help},
    {KEY_EXTENDED + SCAN_F2, user_values},
    {'r', reply},
    {'R', reply_to},
    {'m', forward},
    {'f', follow_up},
    {'p', post_new},
    {'s', save},
    {'w', extract},
    {'x', rot13},
    {'/', search},
    {'n', search_again},
};

} // namespace

// Shows the article from the empty line after its header and reads keys
// until one that leaves the article; returns that key's code.
int16_t view_article(ACTIVE* group, ARTICLE* article, THREAD* thread, int32_t position,
                     int32_t count) {
    VIEW v{group, article, thread, position, count, home_row(article), 0};
    draw(v);
    for (;;) {
        con_goto(1, 25);
        KEY_RESULT r = dispatch_key(view_keys, v, read_key());
        if (r == LEAVE) return v.code;
        if (r == REDRAW) draw(v);
    }
}

} // namespace wrenrd
