// The viewer's screen: three header rows, up to 19 rows of the article
// from top on, and the status line.
#include "viewer.h"

#include "reader/reader.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"

#include <cstdio>
#include <cstring>

namespace wrenrd {

namespace {

constexpr int FIRST_TEXT_ROW = 5;
constexpr int TEXT_ROWS = 19;

constexpr int SUBJECT_SHOWN = 49; // columns of the subject, in a field of 50

void draw_header(ACTIVE* group, ARTICLE* article, const char* subject, int32_t position,
                 int32_t count) {
    con_textbackground(headb);
    con_textcolor(headf);
    con_goto(1, 1);
    con_clear_eol();
    // A group name longer than 30 characters pushes the rest of the row to
    // the right, but not onto the next row; the place in the thread stays
    // whole at the right edge: the gap before it narrows (to one blank),
    // and only then is the name cut.
    char place[40];
    int place_length = std::snprintf(place, sizeof place, "Article: %2ld of %2ld",
                                     static_cast<long>(position), static_cast<long>(count));
    int gap = 25;
    int name_length = static_cast<int>(std::strlen(group->group));
    if (name_length < 30) name_length = 30;
    int over = 7 + name_length + gap + place_length - CON_COLS;
    if (over > 0) gap -= over < gap - 1 ? over : gap - 1;
    int name_room = CON_COLS - 7 - gap - place_length;
    char first[CON_COLS + 1];
    std::snprintf(first, sizeof first, "Group: %-30.*s%*s%s", name_room, group->group, gap, "",
                  place);
    con_puts(first);
    con_puts("\r\n");
    con_clear_eol();
    con_puts("Subject: ");
    int used = con_puts_cut(subject, SUBJECT_SHOWN);
    con_printf("%*s          %4d lines\r\n", SUBJECT_SHOWN + 1 - used, "",
               static_cast<int>(article->num_lines));
    con_clear_eol();
    con_puts("From: ");
    con_puts_cut(article->from, CON_COLS - 6);
}

} // namespace

void show_article(ACTIVE* group, ARTICLE* article, const char* subject, TEXT_LINE* top,
                  int32_t position, int32_t count) {
    con_textbackground(textb);
    con_textcolor(textf);
    con_clear();
    draw_header(group, article, subject, position, count);
    con_textbackground(textb);
    con_textcolor(textf);
    TEXT_LINE* row = top;
    for (int i = 0; i < TEXT_ROWS && row; i++, row = row->next) {
        con_goto(1, FIRST_TEXT_ROW + i);
        con_puts(row->text);
    }
    show_status("ESC=select thread   TAB=next unread   ENTER=next   F1 or '?'=help");
    con_flush();
}

} // namespace wrenrd
