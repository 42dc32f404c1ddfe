// The article viewer's key loop: one small function per key. Each returns
// the code for read_thread, or tells the loop to redraw or to read on.
#include "compose.h"

#include "platform/console/console.h"

#include <cstring>

namespace {

constexpr int FIRST_TEXT_ROW = 5;
constexpr int LAST_TEXT_ROW = 23;
constexpr int PAGE_STEP = 18;

const char MAIL_INSTEAD[] = "Followup-To: poster - the author asks for mail. Mail a reply (y/n)? ";

// Not codes for read_thread: what the loop does next.
enum : int16_t { READ_ON = 0, REDRAW = -1 };

struct VIEW {
    ACTIVE* group;
    ARTICLE* article;
    THREAD* thread;
    int32_t position;
    int32_t count;
    TEXT_LINE* top;
};

// Where Home goes: the empty line after the header, or the first row of an
// article that has none.
TEXT_LINE* home_row(ARTICLE* a) {
    return a->body ? a->body : a->lines;
}

void draw(VIEW* v) {
    show_article(v->group, v->article, v->thread->subject, v->top, v->position, v->count);
}

void write_row_at(int screen_row, const TEXT_LINE* row) {
    con_goto(1, screen_row);
    con_clear_eol();
    con_puts(row ? row->text : " ");
}

// The text rows move down by one; rows 24 and 25 stay where they are.
int16_t line_up(VIEW* v) {
    if (!v->top->last) return READ_ON;
    v->top = v->top->last;
    con_goto(1, LAST_TEXT_ROW);
    con_delline();
    con_goto(1, FIRST_TEXT_ROW);
    con_insline();
    write_row_at(FIRST_TEXT_ROW, v->top);
    con_flush();
    return READ_ON;
}

// The text rows move up by one; the new bottom row is the one 18 rows
// below the new top.
int16_t line_down(VIEW* v) {
    if (!v->top->next) return READ_ON;
    v->top = v->top->next;
    con_goto(1, FIRST_TEXT_ROW);
    con_delline();
    con_goto(1, LAST_TEXT_ROW);
    con_insline();
    TEXT_LINE* bottom = v->top;
    for (int i = 0; i < LAST_TEXT_ROW - FIRST_TEXT_ROW && bottom; i++) bottom = bottom->next;
    write_row_at(LAST_TEXT_ROW, bottom);
    con_flush();
    return READ_ON;
}

int16_t page_up(VIEW* v) {
    for (int i = 0; i < PAGE_STEP && v->top->last; i++) v->top = v->top->last;
    return REDRAW;
}

int16_t page_down(VIEW* v) {
    for (int i = 0; i < PAGE_STEP && v->top->next; i++) v->top = v->top->next;
    return REDRAW;
}

int16_t home(VIEW* v) {
    v->top = home_row(v->article);
    return REDRAW;
}

// The last page that holds text: its last row of text at the bottom, or
// the page from Home when the text ends on it.
int16_t end(VIEW* v) {
    TEXT_LINE* home = home_row(v->article);
    TEXT_LINE* last_text = home;
    for (TEXT_LINE* row = home; row; row = row->next)
        if (std::strspn(row->text, " ") < std::strlen(row->text)) last_text = row;
    v->top = last_text;
    for (int i = 0; i < LAST_TEXT_ROW - FIRST_TEXT_ROW && v->top != home; i++)
        v->top = v->top->last;
    return REDRAW;
}

// The next row below the top that holds the search text becomes the top.
int16_t find_next(VIEW* v) {
    for (TEXT_LINE* row = v->top->next; row; row = row->next)
        if (holds_search_text(row->text, std::strlen(row->text))) {
            v->top = row;
            return REDRAW;
        }
    show_message("-- Not found --");
    return READ_ON;
}

int16_t search(VIEW* v) {
    if (!ask_search_text()) {
        show_message("");
        return READ_ON;
    }
    return find_next(v);
}

int16_t search_again(VIEW* v) {
    if (!has_search_text()) return search(v);
    return find_next(v);
}

int16_t help(VIEW*) {
    show_help(HELP_ARTICLE);
    return REDRAW;
}

int16_t user_values(VIEW*) {
    show_user_values();
    return REDRAW;
}

int16_t reply(VIEW* v) {
    mail_reply(v->article, v->thread->subject);
    return REDRAW;
}

int16_t reply_to(VIEW* v) {
    mail_reply_to(v->article, v->thread->subject);
    return REDRAW;
}

int16_t forward(VIEW* v) {
    mail_article(v->article);
    return REDRAW;
}

// "Followup-To: poster": the author wants answers by mail, not in the group.
bool wants_mail(const ARTICLE* article) {
    return text_compare_nocase(article->followup, "poster") == 0;
}

// The follow-up goes to the article's Followup-To groups when it names
// any; a new subject typed there becomes the thread's subject. An author
// who asks for answers by mail is offered a mail reply instead.
int16_t follow_up(VIEW* v) {
    if (wants_mail(v->article)) {
        if (ask_yes(MAIL_INSTEAD)) mail_reply(v->article, v->thread->subject);
        return REDRAW;
    }
    const char* groups = v->article->followup[0] ? v->article->followup : v->group->group;
    char subject[SUBJECT_SIZE];
    copy_text(subject, v->thread->subject, sizeof subject);
    post_article(v->article, groups, subject, sizeof subject);
    if (std::strcmp(subject, v->thread->subject) != 0) rename_thread(v->thread, subject);
    return REDRAW;
}

int16_t post_new(VIEW* v) {
    char subject[80] = "";
    post_article(nullptr, v->group->group, subject, sizeof subject);
    return REDRAW;
}

int16_t save(VIEW* v) {
    save_article(v->article);
    show_message("-- Done --");
    return REDRAW;
}

int16_t extract(VIEW* v) {
    article_extract_mode = 1;
    save_article(v->article);
    article_extract_mode = 0;
    show_message("--Done --");
    return REDRAW;
}

int16_t rot13(VIEW* v) {
    rot13_body(v->article);
    return REDRAW;
}

int16_t extended_key(VIEW* v, int scan) {
    switch (scan) {
    case SCAN_LEFT:
        return VIEW_LEFT;
    case SCAN_RIGHT:
        return VIEW_RIGHT;
    case SCAN_UP:
        return line_up(v);
    case SCAN_DOWN:
        return line_down(v);
    case SCAN_PGUP:
        return page_up(v);
    case SCAN_PGDN:
        return page_down(v);
    case SCAN_HOME:
        return home(v);
    case SCAN_END:
        return end(v);
    case SCAN_F1:
        return help(v);
    case SCAN_F2:
        return user_values(v);
    default:
        return READ_ON;
    }
}

int16_t view_key(VIEW* v, int key) {
    if (key >= KEY_EXTENDED) return extended_key(v, key - KEY_EXTENDED);
    switch (key) {
    case KEY_ESC:
        return VIEW_ESC;
    case KEY_ENTER:
        return VIEW_ENTER;
    case KEY_TAB:
        return VIEW_TAB;
    case '?':
    case 'h':
        return help(v);
    case 'r':
        return reply(v);
    case 'R':
        return reply_to(v);
    case 'm':
        return forward(v);
    case 'f':
        return follow_up(v);
    case 'p':
        return post_new(v);
    case 's':
        return save(v);
    case 'w':
        return extract(v);
    case 'x':
        return rot13(v);
    case '/':
        return search(v);
    case 'n':
        return search_again(v);
    default:
        return READ_ON;
    }
}

} // namespace

// Shows the article from the empty line after its header and reads keys
// until one that leaves the article; returns that key's code.
int16_t view_article(ACTIVE* group, ARTICLE* article, THREAD* thread, int32_t position,
                     int32_t count) {
    VIEW v{group, article, thread, position, count, home_row(article)};
    draw(&v);
    for (;;) {
        con_goto(1, 25);
        int16_t result = view_key(&v, read_key());
        if (result > 0) return result;
        if (result == REDRAW) draw(&v);
    }
}
