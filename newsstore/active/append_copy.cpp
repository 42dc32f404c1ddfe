// Appending one copy of an article to a group, and giving it back when it
// does not count: the one way posting and zadaror add an article to a group
// (karto commits its own batches of copies).
#include "newsstore/newsstore.h"

#include "platform/truncate.h"

#include <cerrno>
#include <string>

namespace {

// A write to f failed: f is closed (the write's reason kept) and named.
bool write_failed(PFILE*& f, const std::string& path, APPENDED_COPY* copy) {
    int reason = errno;
    pf_close(f);
    f = nullptr;
    copy->failed = path;
    errno = reason;
    return false;
}

// The file goes to the disk and is closed; false (naming it) when either
// failed.
bool sync_and_close(PFILE*& f, const std::string& path, APPENDED_COPY* copy) {
    PFILE* g = f;
    f = nullptr;
    bool synced = pf_sync(g) == 0;
    if (pf_close(g) == 0 && synced) return true;
    copy->failed = path;
    return false;
}

// Step 1 of append_copy.
bool append_text(ACTIVE* group, const COPY_TEXT& write_text, APPENDED_COPY* copy) {
    std::string path = group_text_path(group);
    copy->text = open_text_file(group);
    copy->text_start = pf_tell(copy->text);
    if (!write_text(copy->text) || pf_puts(ARTICLE_END, copy->text) != 0)
        return write_failed(copy->text, path, copy);
    copy->text_bytes = pf_tell(copy->text) - copy->text_start;
    return sync_and_close(copy->text, path, copy);
}

// Step 2 of append_copy.
bool append_index_line(ACTIVE* group, int32_t stamp, const char* subject, APPENDED_COPY* copy) {
    std::string path = group_index_path(group);
    copy->index = open_index_file(group);
    copy->index_start = pf_tell(copy->index);
    copy->length = format_index_line(copy->line, static_cast<int32_t>(copy->text_start),
                                     copy->number, stamp, subject);
    if (copy->length < 0) {
        errno = EFBIG; // the offset no longer fits the index line
        return write_failed(copy->index, path, copy);
    }
    size_t n = static_cast<size_t>(copy->length);
    if (pf_write(copy->line, n, copy->index) != n) return write_failed(copy->index, path, copy);
    copy->index_end = pf_tell(copy->index);
    return sync_and_close(copy->index, path, copy);
}

} // namespace

bool append_copy(ACTIVE* group, int32_t stamp, const char* subject, const COPY_TEXT& write_text,
                 APPENDED_COPY* copy) {
    *copy = APPENDED_COPY{};
    copy->number = group->hi_num + 1;
    if (!append_text(group, write_text, copy)) return false;
    if (!append_index_line(group, stamp, subject, copy)) return false;
    group->hi_num++;
    return true;
}

void give_back_copy(ACTIVE* group, const APPENDED_COPY& copy) {
    refresh_group_numbers(group); // as far as they reached the disk
    if (group->hi_num >= copy.number) return;
    if (copy.text_start >= 0) plat_truncate(group_text_path(group).c_str(), copy.text_start);
    if (copy.index_start >= 0) plat_truncate(group_index_path(group).c_str(), copy.index_start);
}

void close_copy_files(APPENDED_COPY* copy) {
    if (copy->text) pf_close(copy->text);
    if (copy->index) pf_close(copy->index);
    copy->text = copy->index = nullptr;
}
