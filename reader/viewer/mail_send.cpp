// Handing a message to the mail command, and the end of every mail operation.
#include "compose.h"
#include "mail.h"

#include "reader/headers/headers.h"
#include "reader/reader.h"

#include "platform/command.h"
#include "platform/filesys.h"

#include <string>
#include <vector>

namespace wrenrd {

namespace {

const char CLOSING[] = "-- Press any key to continue --";
const char OPTION_LIKE[] = "*** Not sent: an address cannot begin with '-' - press any key ***";
const char NO_ADDRESS[] = "*** Not sent: no address given - press any key ***";
const char NO_TEMP_FILE[] = "*** Cannot open temp file - press any key to continue ***";
const char NOT_REWRITTEN[] = "*** Not sent: couldn't rewrite the temp file - press any key ***";

std::string read_message(const char* message_file) {
    std::string text;
    PFILE* f = pf_open(message_file, "rb");
    if (!f) return text;
    char piece[4096];
    for (size_t n; (n = pf_read(piece, sizeof piece, f)) > 0;) text.append(piece, n);
    pf_close(f);
    return text;
}

bool write_message(const char* message_file, const std::string& text) {
    PFILE* f = pf_open(message_file, "wb");
    if (!f) return false;
    bool written = pf_write(text.data(), text.size(), f) == text.size();
    return pf_close(f) == 0 && written;
}

// The message in UTF-8 as its MIME lines will say: lines of another
// charset (a quote or a forward of an old article) are converted. False
// when the converted message could not be written back.
bool make_utf8(const char* message_file, bool* eight_bit) {
    std::string text = read_message(message_file);
    *eight_bit = has_8bit(text);
    std::string utf8 = text_as_utf8(text);
    return utf8 == text || write_message(message_file, utf8);
}

// The subject and the address are plain arguments: nothing in them reaches
// a shell. Only a leading "-" could still change what the command does.
std::vector<std::string> mail_arguments(const MAIL_FIELDS& fields, const char* address,
                                        bool eight_bit) {
    std::vector<std::string> argv{"mail", "-s", encode_header_text(fields.subject, {9, false})};
    if (!fields.in_reply_to.empty())
        argv.insert(argv.end(), {"-a", "In-Reply-To: " + fields.in_reply_to});
    if (!fields.references.empty())
        argv.insert(argv.end(), {"-a", "References: " + fields.references});
    if (eight_bit || has_8bit(fields.subject))
        for (const std::string& line : mime_header_lines()) argv.insert(argv.end(), {"-a", line});
    argv.push_back(address);
    return argv;
}

} // namespace

std::string send_mail(const MAIL_FIELDS& fields, const char* address, const char* message_file) {
    if (address[0] == 0) return NO_ADDRESS;
    if (address[0] == '-') return OPTION_LIKE;
    bool eight_bit = false;
    if (!make_utf8(message_file, &eight_bit)) return NOT_REWRITTEN;
    COMMAND_RESULT result =
        plat_run_captured(mail_arguments(fields, address, eight_bit), message_file);
    std::string failure = command_failure("mail", result);
    if (failure.empty()) return "";
    char text[MESSAGE_WIDTH + 1];
    fit_message(text, "*** Not sent: ", failure.c_str(), " - press any key ***");
    return text;
}

// The text is read before mail is tried: a message file that could not be
// rewritten in UTF-8 may have lost it.
std::string send_reply(const MAIL_FIELDS& fields, const char* address) {
    std::string text = read_message(REPLY_FILE);
    std::string closing = send_mail(fields, address, REPLY_FILE);
    if (closing.empty()) return closing;
    std::string heading = std::string("To: ") + address + "\nSubject: " + fields.subject + "\n";
    show_kept("The message", keep_unsent(text, DEAD_LETTER, heading));
    return closing;
}

PFILE* create_reply_file() {
    PFILE* f = pf_open(REPLY_FILE, "wt");
    if (!f) {
        show_message(NO_TEMP_FILE);
        wait_key();
    }
    return f;
}

void finish_mail(const std::string& closing) {
    plat_remove(REPLY_FILE);
    show_message(closing.empty() ? CLOSING : closing.c_str());
    wait_key();
}

} // namespace wrenrd
