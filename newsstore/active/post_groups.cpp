// The post-groups file "ng": the groups the local user may post to.
#include "newsstore/newsstore.h"

#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/file.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int NG_LINE_MAX = 80;

bool is_ng_separator(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

} // namespace

// Reads the post-groups file; none when it is missing.
POST_GROUPS* post_group_file() {
    char path[512];
    std::snprintf(path, sizeof path, "%sng", my_stuff.news_dir);
    PFILE* f = pf_open(path, "rb");
    if (!f) return nullptr;
    POST_GROUPS *first = nullptr, *prev = nullptr;
    pg = nullptr;
    char line[NG_LINE_MAX];
    int line_no = 0;
    while (pf_getline_cut(line, sizeof line, f) > 0 && line[0] != 0x1A) {
        line_no++;
        const char* p = line;
        while (*p && is_ng_separator(*p)) p++;
        const char* end = p;
        while (*end && !is_ng_separator(*end)) end++;
        if (end == p) {
            pf_close(f);
            fatal_exit(1, "newsgroup 'ng' file corrupt at line %d (%s: a line names one group)\n",
                       line_no, host_path(path).c_str());
        }
        POST_GROUPS* entry = static_cast<POST_GROUPS*>(xmalloc(sizeof(POST_GROUPS)));
        size_t n = static_cast<size_t>(end - p);
        if (n >= sizeof entry->group) n = sizeof entry->group - 1;
        std::memcpy(entry->group, p, n);
        entry->group[n] = 0;
        entry->next = nullptr;
        (prev ? prev->next : first) = entry;
        prev = entry;
        pg = first; // what is loaded stays reachable, also after a stop
    }
    pf_close(f);
    return first;
}

// 1 when ng is exactly (letter case counting) one of the post groups.
int16_t check_valid_post_group(const char* ng) {
    for (POST_GROUPS* p = pg; p; p = p->next)
        if (std::strcmp(p->group, ng) == 0) return 1;
    return 0;
}

void free_ng() {
    for (POST_GROUPS* p = pg; p;) {
        POST_GROUPS* next = p->next;
        xfree(p);
        p = next;
    }
    pg = nullptr;
}
