// The rewrite record: the one writer and reader of its format, and the
// commit of a group's rewrite that it drives.
#include "finish_rewrite.h"

#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <cstdio>
#include <sstream>

namespace {

std::string record_path(const ACTIVE* group) {
    return newsbase_path(std::string(group->gp_file) + REWRITE_RECORD_SUFFIX);
}

// Writes the record and waits until it is on the disk, name and all;
// false (the file removed) when it could not be.
bool write_record(const ACTIVE* group, const REWRITE_RECORD& r) {
    std::string path = record_path(group), text = format_rewrite_record(group->group, r);
    PFILE* f = pf_open(path.c_str(), "wb");
    if (!f) return false;
    // The renames start only once the record is synced, so a record without its end means that
    // none of them was made.
    bool written = pf_write(text.data(), text.size(), f) == text.size() && pf_sync(f) == 0;
    // pf_close stands first so that the file is closed after a failed write too.
    if (pf_close(f) == 0 && written && plat_sync_dir_of(path.c_str()) == 0) return true;
    // The caller reports errno, which the removal could change.
    int err = errno;
    plat_remove(path.c_str());
    errno = err;
    return false;
}

bool rename_step(const REWRITE_RENAME& step) {
    return plat_rename(newsbase_path(step.from).c_str(), newsbase_path(step.to).c_str()) == 0;
}

// Steps 3 and 4 of commit_group_rewrite; false when a step failed.
bool numbers_and_end(ACTIVE* group, const REWRITE_RECORD& r) {
    // The record goes last: if the active entry cannot be updated, the record is still there and
    // the next recovery repeats these steps with the same numbers.
    group->lo_num = r.lo_num;
    group->hi_num = r.hi_num;
    std::string path = record_path(group);
    return try_update_active_entry(group) && plat_remove(path.c_str()) == 0 &&
           plat_sync_dir_of(path.c_str()) == 0;
}

} // namespace

// For a group misc.test with one rename and the numbers 5 and 12 the text is "rewrite misc.test",
// "rename FROM TO", "numbers 00000005 00000012" and "end", a line each. The parser splits at white
// space, so no name may contain any.
std::string format_rewrite_record(const char* group, const REWRITE_RECORD& r) {
    std::string text = std::string("rewrite ") + group + "\n";
    for (int i = 0; i < r.renames; i++)
        text += std::string("rename ") + r.rename[i].from + " " + r.rename[i].to + "\n";
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "numbers %08ld %08ld\nend\n",
                  static_cast<long>(r.lo_num), static_cast<long>(r.hi_num));
    return text + numbers;
}

// Accepts a record only when it names this group, holds at least one rename and reaches "end". On
// false, *r may be partly filled and must not be used.
bool parse_rewrite_record(const std::string& text, const char* group, REWRITE_RECORD* r) {
    std::istringstream in(text);
    std::string word, name;
    *r = REWRITE_RECORD{};
    if (!(in >> word >> name) || word != "rewrite" || name != group) return false;
    while (in >> word) {
        if (word == "rename") {
            std::string from, to;
            // copy_text gets the size of the field, so a name that does not fit with its
            // terminating null is refused here; a shortened one would rename the wrong file.
            if (!(in >> from >> to) || r->renames == REWRITE_RENAMES_MAX ||
                from.size() >= sizeof r->rename[0].from || to.size() >= sizeof r->rename[0].to)
                return false;
            add_rewrite_rename(r, from, to);
        } else if (word == "numbers") {
            long lo, hi;
            if (!(in >> lo >> hi)) return false;
            r->lo_num = static_cast<int32_t>(lo);
            r->hi_num = static_cast<int32_t>(hi);
        } else {
            // Any unknown word ends up here as well and makes the record invalid.
            return word == "end" && r->renames > 0;
        }
    }
    return false; // cut off before its end
}

void add_rewrite_rename(REWRITE_RECORD* r, const std::string& from, const std::string& to) {
    // A rename beyond the maximum is dropped without a sign to the caller; the parser tests the
    // count itself before it calls.
    if (r->renames == REWRITE_RENAMES_MAX) return;
    copy_text(r->rename[r->renames].from, from.c_str(), sizeof r->rename[0].from);
    copy_text(r->rename[r->renames].to, to.c_str(), sizeof r->rename[0].to);
    r->renames++;
}

bool has_rewrite_record(const ACTIVE* group) {
    return plat_exists(record_path(group).c_str());
}

// False stands for a missing record as well as for an incomplete one; recover_group then removes
// the temporary files instead of renaming them.
bool read_rewrite_record(const ACTIVE* group, REWRITE_RECORD* r) {
    PFILE* f = pf_open(record_path(group).c_str(), "rb");
    if (!f) return false;
    std::string text;
    char block[512];
    for (size_t n; (n = pf_read(block, sizeof block, f)) > 0;) text.append(block, n);
    pf_close(f);
    return parse_rewrite_record(text, group->group, r);
}

REWRITE_OUTCOME commit_group_rewrite(ACTIVE* group, const REWRITE_RECORD& r, const char* prefix) {
    // Checked before the record is written, because a record on the disk commits later runs to
    // these numbers.
    if (!active_numbers_fit(group, r.lo_num, r.hi_num)) {
        errno = EFBIG;
        active_update_failed(group);
    }
    if (!write_record(group, r)) {
        err_printf("%s: can't write the rewrite record %s, %s\n", prefix,
                   host_path(record_path(group).c_str()).c_str(), plat_strerror(errno));
        return REWRITE_OUTCOME::UNDONE;
    }
    // The renames run in the record's order and stop at the first failure. What follows depends on
    // whether an earlier one was made.
    for (int i = 0; i < r.renames; i++) {
        if (rename_step(r.rename[i])) continue;
        std::string to = newsbase_path(r.rename[i].to);
        err_printf("%s: can't replace %s, %s\n", prefix, host_path(to.c_str()).c_str(),
                   plat_strerror(errno));
        // With i above 0 the group's files are already partly replaced, so the record must stay
        // for recover_group to complete the rest.
        if (i > 0) {
            err_printf("%s: the next program that opens %s finishes its rewrite\n", prefix,
                       group->group);
            return REWRITE_OUTCOME::LEFT;
        }
        // Nothing was renamed yet, so dropping the record leaves the group as it was; if it
        // stayed, the next recovery would carry out a rewrite reported as UNDONE.
        plat_remove(record_path(group).c_str());
        plat_sync_dir_of(record_path(group).c_str());
        return REWRITE_OUTCOME::UNDONE;
    }
    // The directory is synced before the active entry changes, so that the new numbers do not
    // reach the disk ahead of the renames they belong to.
    if (plat_sync_dir_of(record_path(group).c_str()) != 0 || !numbers_and_end(group, r)) {
        err_printf("%s: can't finish the rewrite of %s, %s; the next program that opens it "
                   "finishes it\n",
                   prefix, group->group, plat_strerror(errno));
        return REWRITE_OUTCOME::LEFT;
    }
    return REWRITE_OUTCOME::DONE;
}

// Can be repeated after a stop at any step. If the first of two renames was made, its source is
// gone and it is skipped, the second is made, and the numbers are set again from the record.
bool finish_rewrite(ACTIVE* group, const REWRITE_RECORD& r) {
    for (int i = 0; i < r.renames; i++)
        if (plat_exists(newsbase_path(r.rename[i].from).c_str()) && !rename_step(r.rename[i]))
            return false;
    return plat_sync_dir_of(record_path(group).c_str()) == 0 && numbers_and_end(group, r);
}
