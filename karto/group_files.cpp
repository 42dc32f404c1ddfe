// The newsgroups an article names, and the open text and index files of
// the current group (kept open while consecutive articles go to it).
#include "karto/karto.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

constexpr size_t TEXT_BUFFER = 1 << 16;
constexpr size_t INDEX_BUFFER = 1 << 13;

char text_buffer[TEXT_BUFFER];
char index_buffer[INDEX_BUFFER];
int32_t text_end = 0; // where the next article begins in the text file

std::string folded(const char* s) {
    std::string key = s;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// The active list by folded name: the first group of each name.
const std::unordered_map<std::string, ACTIVE*>& group_table() {
    static std::unordered_map<std::string, ACTIVE*> table;
    static bool built = false;
    if (!built) {
        for (ACTIVE* a = head; a; a = a->next) table.emplace(folded(a->group), a);
        built = true;
    }
    return table;
}

std::string text_path(const ACTIVE* gp) { return std::string(my_stuff.news_dir) + "newsbase\\" + gp->gp_file; }

void close_checked(PFILE*& f, const char* failure) {
    int rc = pf_close(f);
    f = nullptr;
    if (rc != 0) errormsgf(failure, news, errno);
}

} // namespace

// The first group of the active list whose name equals p, letter case
// ignored; none when there is no such group (no fall-back to "junk").
ACTIVE* find_group(const char* p) {
    const auto& table = group_table();
    auto it = table.find(folded(p));
    return it == table.end() ? nullptr : it->second;
}

// Opens the group's text and index file at their ends; neither is
// created. False, after a message and with both closed, when either
// cannot be opened.
bool open_group_files(ACTIVE* gp) {
    std::string path = text_path(gp);
    text = pf_open(path.c_str(), "r+b");
    int err = errno;
    nidx = pf_open((path + INDEX_SUFFIX).c_str(), "r+b");
    if (!nidx) err = errno;
    if (!text || !nidx) {
        messagef("couldn't open newsbase files, nidx: %d, text: %d, errno %d", nidx ? 1 : -1, text ? 1 : -1, err);
        drop_group_files();
        return false;
    }
    pf_setbuf(text, text_buffer, sizeof text_buffer);
    pf_setbuf(nidx, index_buffer, sizeof index_buffer);
    pf_seek(text, 0, PF_SEEK_END);
    pf_seek(nidx, 0, PF_SEEK_END);
    text_end = static_cast<int32_t>(pf_tell(text));
    return true;
}

// Closes the current group's files; a write that did not reach the disk
// ends the run.
void close_group_files() {
    if (text) close_checked(text, "can't write to newsbase, base %s, errno %d");
    if (nidx) close_checked(nidx, "can't write to newsbase idx, base %s, errno %d");
    news[0] = 0;
}

// Closes the group's files without looking at the result (after a failure).
void drop_group_files() {
    if (text) pf_close(text);
    if (nidx) pf_close(nidx);
    text = nidx = nullptr;
    news[0] = 0;
}

int32_t text_position() { return text_end; }

// Appends the collected article to the text file: the waiting bytes of
// OutBuff, or in file mode the whole spool file.
void append_article() {
    long n;
    if (use_file) {
        flush_to_spool("can't write to spool file, errno %d");
        if (pf_flush(spool) != 0) errormsgf("can't write to spool file, errno %d", errno);
        n = copy_file(text, spool);
    } else {
        n = static_cast<long>(waiting_bytes());
        if (pf_write(OutBuff, static_cast<size_t>(n), text) != static_cast<size_t>(n))
            errormsgf("can't write to newsbase, base %s, errno %d", news, errno);
    }
    text_end += static_cast<int32_t>(n);
}

// Formats the index line of the next article of the group, which begins
// at where, into line; a group whose text file or numbers outgrew the
// line's columns ends the run before anything is written.
void format_next_index_line(char* line, ACTIVE* gp, int32_t where, int32_t stamp) {
    if (format_index_line(line, where, gp->hi_num + 1, stamp, subj) > 0) return;
    errno = EFBIG;
    errormsgf("can't write to newsbase idx, base %s, errno %d", news, errno);
}

void append_index_line(const char* line) {
    size_t n = std::strlen(line);
    if (pf_write(line, n, nidx) != n) errormsgf("can't write to newsbase idx, base %s, errno %d", news, errno);
}

// Hands what was written for the article to the system, text before index.
void flush_group_files() {
    if (pf_flush(text) != 0) errormsgf("can't write to newsbase, base %s, errno %d", news, errno);
    if (pf_flush(nidx) != 0) errormsgf("can't write to newsbase idx, base %s, errno %d", news, errno);
}
