// Sending a post: the outgoing article, its local copies, the post log and
// the two UUCP jobs.
#include "posting.h"

#include "platform/filesys.h"
#include "reader/viewer/compose.h"

namespace {

const char NO_JOB_FILE[] = "*** couldn't open temp post file - press any key ***";
const char JOB_FILE_FAILED[] = "*** couldn't write temp post file - press any key ***";

} // namespace

void post_notice(const char* text) {
    show_message(text);
    wait_key();
}

namespace {

// Told last, so that the message stays until the caller redraws.
void report_store_failure(const char* group) {
    char text[MESSAGE_WIDTH + 1];
    fit_message(text, "*** Couldn't store the post in ", group, " - press any key ***");
    post_notice(text);
}

} // namespace

// Write order:
//   1. "nseq" gives the post its job number (used even when nothing follows);
//   2. the local data file receives the outgoing article; nothing else is
//      written unless it was written whole;
//   3. every named group receives its copy (store_local_copies; a group
//      whose files could not be written is told at the end);
//   4. "post.log" receives its entry;
//   5. the execute file is written, then uucp takes the data file and the
//      execute file — the post is queued once the execute file is;
//   6. both local job files are removed.
void send_article(PFILE* post_file, const char* groups, const char* subject,
                  const char* distribution, const char* references) {
    JOB_NAMES jobs = make_job_names(post_sequence());
    PFILE* data = pf_open(jobs.local_data, "w+b");
    if (!data) {
        post_notice(NO_JOB_FILE);
        return;
    }
    int32_t stamp = 0;
    if (!write_outgoing_article(data, post_file, groups, subject, distribution, references,
                                &stamp)) {
        pf_close(data);
        plat_remove(jobs.local_data);
        post_notice(JOB_FILE_FAILED);
        return;
    }
    char failed[GROUPS_SIZE];
    bool stored = store_local_copies(data, groups, subject, stamp, failed);
    append_post_log(data);
    pf_close(data);
    if (write_execute_file(jobs))
        queue_jobs(jobs);
    else
        post_notice(NO_JOB_FILE);
    plat_remove(jobs.local_data);
    plat_remove(jobs.local_exec);
    if (!stored) report_store_failure(failed);
}
