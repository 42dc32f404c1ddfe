// The reading side of the history file: the in-memory index of hashes and
// offsets, and the look-up of a Message-ID's other places.
#include "history_file.h"
#include "history_index.h"
#include "newsstore/newsstore.h"

#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/memory.h"
#include "platform/output.h"

#include <cerrno>
#include <cstring>
#include <string>

HIST_LIST* hlist = nullptr;

namespace {

// Loading stops when less than this is left, keeping it for the reader.
constexpr unsigned long long MEMORY_RESERVE = 75000;
constexpr size_t CHUNK = 65536;

HIST_TABLE table;

// Reads the file in chunks and calls take(line, length, offset) for every
// line, whatever its length (a long record stays one record). Stops when
// take returns false.
template <typename TAKE> void for_each_line(PFILE* f, TAKE take) {
    std::string line;
    char chunk[CHUNK];
    int32_t line_start = 0, offset = 0;
    size_t got;
    while ((got = pf_read(chunk, sizeof chunk, f)) > 0) {
        const char* p = chunk;
        const char* end = chunk + got;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
            const char* stop = nl ? nl + 1 : end;
            line.append(p, stop);
            offset += static_cast<int32_t>(stop - p);
            p = stop;
            if (!nl) break;
            if (!take(line, line_start)) return;
            line.clear();
            line_start = offset;
        }
    }
    if (!line.empty()) take(line, line_start);
}

bool read_record(int32_t offset, std::string* line) {
    if (pf_seek(hist, offset, PF_SEEK_SET) != 0) return false;
    char piece[512];
    line->clear();
    while (pf_gets(piece, sizeof piece, hist)) {
        *line += piece;
        if (!line->empty() && line->back() == '\n') break;
    }
    return !line->empty();
}

} // namespace

// Opens the history file for reading (it stays open for the look-ups) and
// indexes every record by the hash of its Message-ID, until less than the
// memory reserve is left.
HIST_LIST* load_history_list() {
    std::string path = history_path();
    hist = pf_open(path.c_str(), "rb");
    if (!hist)
        fatal_exit(1, "history: cannot open file %s for reading: %s%s\n",
                   host_path(path.c_str()).c_str(), plat_strerror(errno),
                   errno == ENOENT ? " (wrenfeld-site check --heal makes an empty one)" : "");
    hlist = nullptr;
    HIST_LIST* last = nullptr;
    for_each_line(hist, [&](const std::string& line, int32_t offset) {
        std::string id(parse_history_record(line).msg_id);
        if (id.empty()) return true;
        HIST_LIST* e = static_cast<HIST_LIST*>(xmalloc(sizeof(HIST_LIST)));
        e->mid = hash_msg_id(id.c_str());
        e->offset = offset;
        e->next = nullptr;
        (last ? last->next : hlist) = e;
        last = e;
        table.add(e);
        return plat_free_memory() >= MEMORY_RESERVE;
    });
    return hlist;
}

// The other places of the article msg_id that is being read in group ng:
// the record found through the first index entry with the Message-ID's
// hash, when its Message-ID matches (letter case ignored).
CROSS_POSTS* look_up_history(const char* msg_id, const char* ng) {
    HIST_LIST* e = table.find(hash_msg_id(msg_id));
    std::string line;
    if (!e || !hist || !read_record(e->offset, &line)) return nullptr;
    HISTORY_RECORD record = parse_history_record(line);
    if (text_compare_nocase(std::string(record.msg_id).c_str(), msg_id) != 0) return nullptr;
    CROSS_POSTS *first = nullptr, *prev = nullptr;
    HISTORY_PLACE place;
    while (next_history_place(&record, &place)) {
        std::string group(place.group);
        if (text_compare_nocase(group.c_str(), ng) == 0) continue;
        CROSS_POSTS* cx = static_cast<CROSS_POSTS*>(xmalloc(sizeof(CROSS_POSTS)));
        copy_text(cx->group, group.c_str(), sizeof cx->group);
        cx->art_num = place.number;
        cx->next = nullptr;
        (prev ? prev->next : first) = cx;
        prev = cx;
    }
    return first;
}

void free_cross_post_list(CROSS_POSTS* cx) {
    while (cx) {
        CROSS_POSTS* next = cx->next;
        xfree(cx);
        cx = next;
    }
}

// Closes the history file and frees the in-memory index.
void free_hist_list() {
    close_hist_file();
    table.clear();
    for (HIST_LIST* e = hlist; e;) {
        HIST_LIST* next = e->next;
        xfree(e);
        e = next;
    }
    hlist = nullptr;
}
