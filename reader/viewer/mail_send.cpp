// Handing a message to the mail command, and the end of every mail operation.
#include "compose.h"
#include "mail.h"

#include "platform/command.h"
#include "platform/filesys.h"

#include <string>
#include <vector>

namespace {

const char CLOSING[] = "-- Press any key to continue --";
const char NOT_STARTED[] = "*** Couldn't run mail - press any key to continue ***";
const char OPTION_LIKE[] = "*** Not sent: an address cannot begin with '-' - press any key ***";
const char NO_ADDRESS[] = "*** Not sent: no address given - press any key ***";
const char NO_TEMP_FILE[] = "*** Cannot open temp file - press any key to continue ***";

} // namespace

// The subject and the address are plain arguments: nothing in them reaches
// a shell. Only a leading "-" could still change what the command does.
const char* send_mail(const char* subject, const char* address, const char* message_file) {
    if (address[0] == 0) return NO_ADDRESS;
    if (address[0] == '-') return OPTION_LIKE;
    std::vector<std::string> argv{"mail"};
    if (subject) argv.insert(argv.end(), {"-s", subject});
    argv.push_back(address);
    int rc = plat_run(argv, message_file);
    return (rc == 127 || rc == -1) ? NOT_STARTED : CLOSING;
}

PFILE* create_reply_file() {
    PFILE* f = pf_open(REPLY_FILE, "wt");
    if (!f) {
        show_message(NO_TEMP_FILE);
        wait_key();
    }
    return f;
}

void finish_mail(const char* closing) {
    plat_remove(REPLY_FILE);
    show_message(closing ? closing : CLOSING);
    wait_key();
}
