// The thread list's search: the next thread whose subject or first author
// holds the search text.
#include "screens.h"

#include "reader/viewer/viewer.h"

#include "newsstore/newsstore.h"
#include "platform/file_map.h"

#include <cstring>
#include <string>

namespace wrenrd {

namespace {

// The group's text file, mapped for the time of one search (from the
// first author it is asked for).
struct GROUP_TEXT {
    ACTIVE* group;
    bool opened = false;
    PFILE* file = nullptr;
    FILE_MAP map{nullptr, 0};
    bool mapped = false;
};

void open_text(GROUP_TEXT* text) {
    text->opened = true;
    std::string name = group_text_path(text->group);
    text->file = pf_open(name.c_str(), "rb");
    text->mapped = text->file && pf_map(text->file, &text->map);
}

void close_text(GROUP_TEXT* text) {
    if (text->mapped) pf_unmap(&text->map);
    if (text->file) pf_close(text->file);
}

// Whether the first article's From value holds the search text; an article
// whose text cannot be read has no author to hold it.
bool author_holds(GROUP_TEXT* text, const THREAD* t) {
    if (!text->opened) open_text(text);
    size_t offset = static_cast<size_t>(t->articles->offset);
    if (!text->mapped || t->articles->offset < 0 || offset >= text->map.size) return false;
    std::string author = article_author(text->map.bytes + offset, text->map.size - offset);
    return holds_search_text(author.data(), author.size());
}

} // namespace

THREAD* find_thread(ACTIVE* group, THREAD* after) {
    GROUP_TEXT text{group};
    THREAD* found = after->next;
    while (found && !holds_search_text(found->subject, std::strlen(found->subject)) &&
           !author_holds(&text, found))
        found = found->next;
    close_text(&text);
    return found;
}

} // namespace wrenrd
