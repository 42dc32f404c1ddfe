// Rebuilding one newsgroup's index from its text file.
#include "grpheal/grpheal.h"

#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace grpheal {

namespace {

constexpr int LINE_MAX_READ = 511; // lines of up to 510 bytes
constexpr int SUBJECT_SIZE = 256;
constexpr const char NO_SUBJECT[] = "<no subject>\n";

} // namespace

// Scans the text file and writes one index line per article that ends with
// a separator line, numbered from lo_num + 1. The subject is the article's
// own: the last "Subject:" line of its header (up to its first empty line),
// never a quoted one of the body. Returns the number the next article would
// get; *failed tells whether a line could not be written.
int32_t write_new_index(PFILE* text, PFILE* index, const ACTIVE* group, int32_t stamp,
                        bool* failed) {
    int32_t offset = 0, number = group->lo_num + 1;
    int count = 1;
    char subject[SUBJECT_SIZE];
    copy_text(subject, NO_SUBJECT, sizeof subject);
    char line[LINE_MAX_READ];
    bool in_header = true;
    err_printf("\narticles: ");
    while (!*failed && pf_getline_cut(line, sizeof line, text) > 0) {
        if (line[0] == '\n') in_header = false;
        if (in_header && text_compare_nocase_n(line, "Subject:", 8) == 0)
            copy_text(subject, line + 8, sizeof subject);
        if (!is_separator_line(line, true)) continue;
        in_header = true;
        if (!write_index_line(index, offset, number, stamp, subject)) *failed = true;
        offset = static_cast<int32_t>(pf_tell(text));
        err_printf("%3d\b\b\b", count);
        number++;
        count++;
        copy_text(subject, NO_SUBJECT, sizeof subject);
    }
    return number;
}

namespace {

// The record of the rebuild: the new index over the old one, and the
// group's new high number.
REWRITE_RECORD record_of(const ACTIVE* group, int32_t next_number) {
    REWRITE_RECORD record{};
    std::string base = group->gp_file;
    add_rewrite_rename(&record, base + REBUILT_INDEX_SUFFIX, index_file_name(base));
    record.lo_num = group->lo_num;
    record.hi_num = next_number - 1;
    return record;
}

void report_recovery(const GROUP_RECOVERY& done, const ACTIVE* group) {
    if (done.rewrite_finished)
        err_printf("\ngrpheal: finished the rewrite of %s that a stopped program left",
                   group->group);
    if (done.index_cut || done.text_cut)
        err_printf("\ngrpheal: cut %ld bytes of uncounted lines and %ld of uncounted text off %s",
                   done.index_cut, done.text_cut, group->group);
}

} // namespace

// Rebuilds the group's index, in hand of the newsbase lock. The write
// order: 1. the recovery step finishes what a stopped program left (the
// rewrite of a stopped expire, whose text then holds no expired article;
// what a stopped writer appended without counting it); 2. the new index
// is written beside the old one and synced; 3. commit_group_rewrite: the
// record (the new index over the old one, hi_num), the rename, hi_num,
// the record removed. A stop before the record leaves the group as it
// was; after it, the next program that opens the group finishes it.
int heal_group(ACTIVE* group, char* text_buffer, char* index_buffer) {
    report_recovery(recover_group(group), group);
    std::string text_path = group_text_path(group);
    std::string temp_path = text_path + REBUILT_INDEX_SUFFIX;
    PFILE* text = pf_open(text_path.c_str(), "rb");
    PFILE* index = text ? pf_open(temp_path.c_str(), "wb") : nullptr;
    if (!text || !index) {
        err_printf("\ngrpheal: %s, %s: %s (group %s)", "can't open newsbase file",
                   host_path((text ? temp_path : text_path).c_str()).c_str(), plat_strerror(errno),
                   group->group);
        if (text) pf_close(text);
        return 1;
    }
    pf_setbuf(text, text_buffer, BUFFER_SIZE);
    pf_setbuf(index, index_buffer, BUFFER_SIZE);
    bool failed = false;
    int32_t next_number = write_new_index(text, index, group, plat_time(), &failed);
    int write_error = failed ? errno : 0;
    if (pf_sync(index) != 0 && !failed) failed = true, write_error = errno;
    if (pf_close(index) != 0 && !failed) failed = true, write_error = errno;
    pf_close(text);
    if (failed) {
        plat_remove(temp_path.c_str());
        err_printf("\nerrors occured writing to the new index (%s: %s; the old index of %s "
                   "stays)",
                   host_path(temp_path.c_str()).c_str(), plat_strerror(write_error), group->group);
        return 1; // a rebuild that did not happen is no success
    }
    REWRITE_OUTCOME outcome = commit_group_rewrite(group, record_of(group, next_number), "grpheal");
    if (outcome == REWRITE_OUTCOME::UNDONE) plat_remove(temp_path.c_str());
    return outcome == REWRITE_OUTCOME::DONE ? 0 : 1;
}

} // namespace grpheal
