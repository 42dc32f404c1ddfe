// The progress record of a batch being filed: the file "." + the batch's
// name + ".progress" beside the batch (the directory listing of the
// unpackers leaves out names that begin with a dot). Its lines:
//
//   progress 1
//   filing yes                      (or "no": the record rests)
//   stamp T                         the batch's time stamp
//   before K OFFSET HEND HCHECK ID  the state before the commit
//   after K OFFSET HEND HCHECK ID   the state the commit makes
//   commit GROUP COUNTED NUMBER INDEX_END LENGTH CHECK    one per group
//   end
//
// K articles counted, OFFSET where the next begins in the text, HEND and
// HCHECK the history's end and its check, ID the last article's
// Message-ID ("-" for none). The record is written whole under the name
// + ".new", synced, and renamed over the old one (the directory synced
// after), so that the disk holds the one before or the one after.
#include "newsstore/newsstore.h"

#include "platform/filesys.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char FIRST_LINE[] = "progress 1\n";
constexpr char LAST_LINE[] = "end\n";
constexpr int LINE_SIZE = 512;

std::string state_line(const char* key, const BATCH_STATE& s) {
    char line[LINE_SIZE];
    std::snprintf(line, sizeof line, "%s %ld %ld %ld %" PRIu32 " %s\n", key,
                  static_cast<long>(s.articles), s.offset, s.history_end, s.history_check,
                  s.last_id.empty() ? "-" : s.last_id.c_str());
    return line;
}

std::string commit_line(const GROUP_COMMIT& c) {
    char line[LINE_SIZE];
    std::snprintf(line, sizeof line, "commit %s %ld %ld %ld %d %" PRIu32 "\n", c.group.c_str(),
                  static_cast<long>(c.counted), static_cast<long>(c.number), c.index_end,
                  c.line_length, c.line_check);
    return line;
}

std::string record_text(const BATCH_PROGRESS& p) {
    std::string text = FIRST_LINE;
    text += p.filing ? "filing yes\n" : "filing no\n";
    text += "stamp " + std::to_string(p.stamp) + "\n";
    text += state_line("before", p.before);
    text += state_line("after", p.after);
    for (const GROUP_COMMIT& c : p.commits) text += commit_line(c);
    return text + LAST_LINE;
}

bool parse_state(const char* rest, BATCH_STATE* s) {
    long articles = 0;
    char id[LINE_SIZE];
    if (std::sscanf(rest, "%ld %ld %ld %" SCNu32 " %511s", &articles, &s->offset, &s->history_end,
                    &s->history_check, id) != 5)
        return false;
    s->articles = static_cast<int32_t>(articles);
    s->last_id = id;
    return true;
}

bool parse_commit(const char* rest, GROUP_COMMIT* c) {
    char group[LINE_SIZE];
    long counted = 0, number = 0;
    if (std::sscanf(rest, "%511s %ld %ld %ld %d %" SCNu32, group, &counted, &number, &c->index_end,
                    &c->line_length, &c->line_check) != 6)
        return false;
    c->group = group;
    c->counted = static_cast<int32_t>(counted);
    c->number = static_cast<int32_t>(number);
    return true;
}

// Takes one line of the record; false when it is not one.
bool take_line(const char* line, BATCH_PROGRESS* p, bool* ended) {
    if (std::strcmp(line, "filing yes\n") == 0 || std::strcmp(line, "filing no\n") == 0) {
        p->filing = line[7] == 'y';
        return true;
    }
    if (std::strncmp(line, "stamp ", 6) == 0) {
        p->stamp = static_cast<int32_t>(std::strtol(line + 6, nullptr, 10));
        return true;
    }
    if (std::strncmp(line, "before ", 7) == 0) return parse_state(line + 7, &p->before);
    if (std::strncmp(line, "after ", 6) == 0) return parse_state(line + 6, &p->after);
    if (std::strncmp(line, "commit ", 7) == 0) {
        p->commits.emplace_back();
        return parse_commit(line + 7, &p->commits.back());
    }
    *ended = std::strcmp(line, LAST_LINE) == 0;
    return *ended;
}

} // namespace

std::string progress_path(const char* batch) {
    std::string path = batch;
    size_t slash = path.find_last_of("/\\");
    size_t name = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, name) + "." + path.substr(name) + ".progress";
}

bool read_progress(const char* batch, BATCH_PROGRESS* progress) {
    *progress = BATCH_PROGRESS{};
    PFILE* f = pf_open(progress_path(batch).c_str(), "rb");
    if (!f) return false;
    char line[LINE_SIZE];
    bool ok = pf_gets(line, sizeof line, f) && std::strcmp(line, FIRST_LINE) == 0;
    bool ended = false;
    while (ok && !ended && pf_gets(line, sizeof line, f)) ok = take_line(line, progress, &ended);
    pf_close(f);
    return ok && ended;
}

bool write_progress(const char* batch, const BATCH_PROGRESS& progress) {
    std::string path = progress_path(batch);
    std::string fresh = path + ".new";
    std::string text = record_text(progress);
    PFILE* f = pf_open(fresh.c_str(), "wb");
    if (!f) return false;
    bool ok = pf_write(text.data(), text.size(), f) == text.size() && pf_sync(f) == 0;
    if (pf_close(f) != 0) ok = false;
    return ok && plat_rename(fresh.c_str(), path.c_str()) == 0 &&
           plat_sync_dir_of(path.c_str()) == 0;
}

void remove_progress(const char* batch) {
    plat_remove(progress_path(batch).c_str());
}

int remove_stale_progress(const char* incoming_dir) {
    constexpr char SUFFIX[] = ".progress";
    int removed = 0;
    std::string dir = incoming_dir;
    for (const std::string& name : plat_find_dot_files((dir + ".*").c_str())) {
        size_t end = name.rfind(SUFFIX);
        if (end == std::string::npos || end < 2) continue;
        std::string rest = name.substr(end);
        if (rest != SUFFIX && rest != std::string(SUFFIX) + ".new") continue;
        std::string batch = dir + name.substr(1, end - 1);
        if (plat_exists(batch.c_str())) continue;
        if (plat_remove((dir + name).c_str()) == 0) removed++;
    }
    return removed;
}
