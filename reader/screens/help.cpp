// The help pages of the group list, the thread list and the article
// viewer: the keys of each screen in two columns.
#include "list_screen.h"
#include "screens.h"

#include "platform/console/console.h"

#include <cstdio>

namespace wrenrd {

namespace {

// The right text is written after the left one, so a left text of more than 36 characters would be
// overwritten from column 40 on.
enum { LEFT_COL = 4, RIGHT_COL = 40 };

struct HELP_ROW {
    // The screen row as con_goto takes it, not a distance from the title. A number left out of a
    // table, such as 5 or 12 in group_help, stays a blank line on the page.
    int row;
    const char* left;  // at column 4, or none
    const char* right; // at column 40, or none
};

// The arrows are those of the PC screen: up, down, right and left.
const HELP_ROW group_help[] = {
    {4, "LIST NEWSGROUPS", "CHOOSING NEWSGROUPS"},
    {6, "PgUp  move display up one page", "TAB    go to next unread newsgroup"},
    {7, "PgDn  move display down one page", "ENTER  read selected newsgroup"},
    {8, "Home  move to top of list", nullptr},
    {9, "End   move to bottom of list", nullptr},
    {10, "\u2191     move up one line", nullptr},
    {11, "\u2193     move down one line", nullptr},
    {13, "POST ARTICLE", "SPECIAL ACTIONS"},
    {15, "p     post article in newsgroup", "c      mark this newsgroup as read"},
    {16, nullptr, "F2     show user values"},
};

// Text only: a key's action is not reached through these rows, so a changed key needs its row
// changed by hand.
const HELP_ROW thread_help[] = {
    {4, "LISTING THREADS", "READING THREADS"},
    {6, "PgUp  move display up one page", "TAB    read next unread article"},
    {7, "PgDn  move display down one page", "ENTER  read the selected thread"},
    {8, "Home  move to top of list", "\u2192      read the selected thread"},
    {9, "End   move to bottom of list", nullptr},
    {10, "\u2191     move up one line", "/      find text in subject or author"},
    {11, "\u2193     move down one line", "n      find the same text again"},
    {13, "MISCELLANEOUS ACTIONS", "EXTRACT THREADS"},
    {15, "p     post article in newsgroup", "s      save thread to disk"},
    {16, "c     mark this newsgroup as read", "w      extract article to \\EXTRACT.NWS"},
    {17, "F2    show user values", nullptr},
};

const HELP_ROW article_help[] = {
    {4, "READING ARTICLES", "CHOOSING ARTICLES"},
    {6, "PgUp  move display up one page", "TAB    read next unread article"},
    {7, "PgDn  move display down one page", "ENTER  read next article"},
    {8, "Home  move to top of article", "\u2192      read next article in thread"},
    {9, "End   move to bottom of article", "\u2190      read prior article in thread"},
    {10, "\u2191     move up one line", "/      find text in the article"},
    {11, "\u2193     move down one line", "n      find the same text again"},
    {12, nullptr, "SEND MAIL"},
    {13, "POST ARTICLE", nullptr},
    {14, nullptr, "r    mail reply to author"},
    {15, "p     post new article", "R    mail reply to someone"},
    {16, "f     post follow-up article", "m    mail article to someone"},
    {18, "SPECIAL ACTION", "EXTRACT ARTICLES"},
    {20, "x     decode ROT-13 article", "s    save article to file"},
    {21, "c     mark all articles as read", "w    extract article to \\EXTRACT.NWS"},
    {22, "F2    show user values", nullptr},
};

// The count travels with the pointer because the tables differ in length and a bare pointer to
// rows doesn't carry it.
struct HELP_PAGE {
    const char* title_word;
    const HELP_ROW* rows;
    size_t count;
};

// show_help uses the screen number as the index here, so the order must follow the values of
// HELP_GROUPS, HELP_THREADS and HELP_ARTICLE. Rows can be added to a table freely, since its count
// comes from sizeof.
const HELP_PAGE pages[] = {
    {"New Group", group_help, sizeof group_help / sizeof group_help[0]},
    {"Thread", thread_help, sizeof thread_help / sizeof thread_help[0]},
    {"Article", article_help, sizeof article_help / sizeof article_help[0]},
};

void write_at(int col, int row, const char* text) {
    // A row with one side empty leaves that column as open_page cleared it.
    if (!text) return;
    con_goto(col, row);
    con_puts(text);
}

} // namespace

// Shows the help page of a screen (HELP_GROUPS, HELP_THREADS or
// HELP_ARTICLE) and returns the key that ended it.
int show_help(int16_t screen) {
    // A number below 0 or above HELP_ARTICLE gets the group list's page instead of reading outside
    // the array; -1 does, for example. A page added behind the article's needs this upper bound
    // raised too.
    const HELP_PAGE& page =
        pages[screen >= 0 && screen <= HELP_ARTICLE ? screen : int16_t{HELP_GROUPS}];
    char title[160];
    // A long product_banner is cut at 159 characters, the closing bracket being lost first.
    std::snprintf(title, sizeof title, "         %s Help  (%s)", page.title_word, product_banner);
    // This must come before the rows: it clears the screen and leaves the help colours set, in
    // which they are then written.
    open_page(title);
    for (size_t i = 0; i < page.count; i++) {
        write_at(LEFT_COL, page.rows[i].row, page.rows[i].left);
        write_at(RIGHT_COL, page.rows[i].row, page.rows[i].right);
    }
    return close_page();
}

} // namespace wrenrd
