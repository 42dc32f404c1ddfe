// The UUCP jobs of a post: a data file holding the article and an execute
// file that has the neighbour run rnews on it, both handed to uucp.
#include "posting.h"

#include "platform/command.h"
#include "platform/console/console.h"

#include <cstdio>
#include <string>

namespace {

const char NOT_QUEUED[] =
    "*** Couldn't run uucp - the post is stored but not queued - press any key ***";

// Queues one local file under its name on the neighbour; false when uucp
// could not be started.
bool queue_job(const char* local, const char* remote) {
    con_goto(1, 24);
    con_clear_eol();
    std::string destination = std::string(my_stuff.mail_server) + "!" + remote;
    int rc = plat_run({"uucp", "-C", local, destination});
    return rc != 127 && rc != -1;
}

} // namespace

// The sequence number appears as four lower-case hexadecimal digits.
JOB_NAMES make_job_names(int16_t sequence) {
    JOB_NAMES jobs{};
    unsigned digits = static_cast<uint16_t>(sequence);
    std::snprintf(jobs.local_data, sizeof jobs.local_data, "D.%.3s", my_stuff.my_site);
    std::snprintf(jobs.local_exec, sizeof jobs.local_exec, "X.%.3s", my_stuff.my_site);
    std::snprintf(jobs.remote_data, sizeof jobs.remote_data, "D.%.13s%04x", my_stuff.my_site,
                  digits);
    std::snprintf(jobs.remote_exec, sizeof jobs.remote_exec, "X.%.13s%04x", my_stuff.my_site,
                  digits);
    return jobs;
}

bool write_execute_file(const JOB_NAMES& jobs) {
    PFILE* f = pf_open(jobs.local_exec, "wb");
    if (!f) return false;
    pf_printf(f, "U news %s\nZ\nF %s\nI %s\nC rnews\n", my_stuff.my_site, jobs.remote_data,
              jobs.remote_data);
    return pf_close(f) == 0;
}

// The data file goes first, so that the neighbour never sees the execute
// file without it.
void queue_jobs(const JOB_NAMES& jobs) {
    if (queue_job(jobs.local_data, jobs.remote_data) &&
        queue_job(jobs.local_exec, jobs.remote_exec))
        return;
    post_notice(NOT_QUEUED);
}
