// Sending a post: the outgoing article, its local copies, the queue to the
// neighbour and the post log.
#include "posting.h"

#include "reader/reader.h"
#include "reader/viewer/compose.h"

#include "platform/dos_path.h"
#include "platform/filesys.h"

namespace wrenrd {

namespace {

const char NO_DATA_FILE[] = "*** couldn't open temp post file - press any key ***";
const char DATA_FILE_FAILED[] = "*** couldn't write temp post file - press any key ***";

} // namespace

void post_notice(const char* text) {
    show_message(text);
    wait_key();
}

namespace {

void report_not_queued(const std::string& why) {
    char text[MESSAGE_WIDTH + 1];
    fit_message(text, "*** Stored here, not queued: ", why.c_str(), " - press any key ***");
    post_notice(text);
}

// A post that went nowhere (not to the neighbour, not to the post log)
// keeps the text the user wrote in DEAD_ARTICLE; the status line tells
// where the text is.
void tell_where_kept(PFILE* post_file, const char* groups, const char* subject, bool logged) {
    if (logged) {
        show_kept("The article", host_path(post_log_path().c_str()));
        return;
    }
    std::string heading = std::string("Newsgroups: ") + groups + "\nSubject: " + subject + "\n";
    show_kept("The article", keep_unsent(read_composition(post_file), DEAD_ARTICLE, heading));
}

// Told last, so that the message stays until the caller redraws.
void report_store_failure(const char* group) {
    char text[MESSAGE_WIDTH + 1];
    fit_message(text, "*** Couldn't store the post in ", group, " - press any key ***");
    post_notice(text);
}

} // namespace

// Write order:
//   1. the local data file receives the outgoing article; nothing else is
//      written unless it was written whole;
//   2. every named group receives its copy (store_local_copies; a group
//      whose files could not be written is told at the end);
//   3. uux queues the data file for the neighbour's rnews — the post is
//      on its way from here on;
//   4. "post.log" receives its entry, marked when step 3 failed;
//   5. the data file is removed;
//   6. a post that steps 3 and 4 did not take, or one whose data file
//      could not be written, keeps its text in DEAD_ARTICLE.
void send_article(PFILE* post_file, const char* groups, const char* subject,
                  const char* distribution, const char* references) {
    const std::string data_file = data_file_name();
    PFILE* data = pf_open(data_file.c_str(), "w+b");
    if (!data) {
        tell_where_kept(post_file, groups, subject, false);
        post_notice(NO_DATA_FILE);
        return;
    }
    OUTGOING out;
    if (!write_outgoing_article(data, post_file, {groups, subject, distribution, references},
                                &out)) {
        pf_close(data);
        plat_remove(data_file.c_str());
        tell_where_kept(post_file, groups, subject, false);
        post_notice(DATA_FILE_FAILED);
        return;
    }
    char failed[GROUPS_SIZE];
    bool stored = store_local_copies(data, groups, out.subject.c_str(), out.stamp, failed);
    pf_flush(data);
    std::string not_queued = queue_for_neighbour(data_file);
    bool logged = append_post_log(data, not_queued);
    pf_close(data);
    plat_remove(data_file.c_str());
    if (!not_queued.empty()) {
        tell_where_kept(post_file, groups, subject, logged);
        report_not_queued(not_queued);
    }
    if (!stored) report_store_failure(failed);
}

} // namespace wrenrd
