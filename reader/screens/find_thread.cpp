// The thread list's search: the next thread whose subject or first author
// holds the search text.
#include "reader/reader.h"

#include "platform/file_map.h"

#include <cstring>
#include <string>

namespace {

// The group's text file, mapped for the time of one search.
struct GROUP_TEXT {
    PFILE* file = nullptr;
    FILE_MAP map{nullptr, 0};
    bool mapped = false;
};

void open_text(ACTIVE* group, GROUP_TEXT* text) {
    std::string name = make_news_group_name(group->group);
    text->file = pf_open(name.c_str(), "rb");
    text->mapped = text->file && pf_map(text->file, &text->map);
}

void close_text(GROUP_TEXT* text) {
    if (text->mapped) pf_unmap(&text->map);
    if (text->file) pf_close(text->file);
}

// Whether the first article's From value holds the search text; an article
// whose text cannot be read has no author to hold it.
bool author_holds(const GROUP_TEXT& text, const THREAD* t) {
    size_t offset = static_cast<size_t>(t->articles->offset);
    if (!text.mapped || t->articles->offset < 0 || offset >= text.map.size) return false;
    std::string author = article_author(text.map.bytes + offset, text.map.size - offset);
    return holds_search_text(author.data(), author.size());
}

} // namespace

THREAD* find_thread(ACTIVE* group, THREAD* after) {
    GROUP_TEXT text;
    THREAD* found = nullptr;
    for (THREAD* t = after->next; t && !found; t = t->next) {
        if (holds_search_text(t->subject, std::strlen(t->subject))) {
            found = t;
            continue;
        }
        if (!text.file) open_text(group, &text);
        if (author_holds(text, t)) found = t;
    }
    close_text(&text);
    return found;
}
