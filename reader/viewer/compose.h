// Composing a message: what mail replies, forwarding and posting share (the
// keys of their questions, the editor and its send-or-edit question,
// quoting, the mail command, messages that must fit the message line).
#pragma once

#include "viewer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace wrenrd {

// Reads keys until one of choices (letter case counting) arrives and
// returns it; every other key, and every extended key whole, is passed over.
int read_choice(const char* choices);

// Shows question on the message line and takes "y" or "n" (lower case
// only); true for "y".
bool ask_yes(const char* question);

// Waits for any one key (an extended key is taken whole).
void wait_key();

// Runs the editor setting with file in place of each "%s", without a shell,
// and returns its status as plat_run gives it. An editor that could not be
// started is reported (and a key waited for).
int run_editor(const char* file);

// The send-or-edit loop: runs the editor on file, asks question on the
// message line and takes "s", "a" or "e" until the answer is not "e".
// After an editor that exited with a status other than 0 the question
// says so instead: "editor NAME exited with status N: (A)bort, (E)dit
// again, (S)end anyway?". When address is given, the screen is cleared
// after each editor run and the address shown above the message line.
// Returns 's' or 'a'.
int send_or_edit(const char* file, const char* question, const char* address);

// Writes " > " and each line of the article's body, the empty line after
// its header first, in UTF-8 as the screen reads them (decoded_text.h),
// each with a line feed. Nothing when the article has no body.
void quote_body(PFILE* f, const ARTICLE* article);

// The header fields of a mail besides its address: the subject (as typed
// or made, not yet encoded) and, for a reply, the Message-ID answered and
// the References chain (Message-IDs separated by blanks).
struct MAIL_FIELDS {
    std::string subject;
    std::string in_reply_to;
    std::string references;
};

// Runs `mail` with message_file as its standard input: {"mail", "-s",
// subject, "-a", header line ..., address}, the subject in encoded words
// when it is not ASCII, header lines for In-Reply-To and References when
// given, and the MIME lines when the subject or the message is not ASCII
// (the message is made UTF-8 first). An address that begins with "-"
// would be taken for an option and is not mailed to. Returns empty when
// mail took the message, else the text for the closing message that tells
// what went wrong (what mail said, when it failed).
std::string send_mail(const MAIL_FIELDS& fields, const char* address, const char* message_file);

// The value of the article's first header line of that name (letter case
// ignored) as stored: the line and the lines that continue it (a folded
// field), line ends taken out and white space off both ends. Empty when
// the header has no such line. (decoded_header gives it as text.)
std::string article_header(const ARTICLE* article, const char* name);

// The References of an answer to the article: the article's References,
// then its Message-ID (reference_chain). Its Message-ID is given too (or
// the placeholder of get_reply_info), in message_id (MESSAGE_ID_SIZE bytes).
std::vector<std::string> answer_references(ARTICLE* article, char* message_id);

// Keeps a text that could not be sent: appends the heading lines (each
// ended by a line feed), an empty line and the text (ended by a line feed)
// to the file of that name in the home directory, else in the news
// directory, else in the current directory. Returns the path it went to
// as the system names it (the host path), empty when none took it whole.
std::string keep_unsent(const std::string& text, const char* name, const std::string& heading);

// Tells on the status line where what (a short text: "The message") was
// kept ("The message is kept in PATH", the path cut at its front to fit),
// or that it could not be kept when path is empty.
void show_kept(const char* what, const std::string& path);

// The width a text may have on the message line.
inline constexpr size_t MESSAGE_WIDTH = 79;

// Builds before + text + after into out (at least MESSAGE_WIDTH + 1 bytes),
// cutting text and marking the cut with "..." so that the whole stays within
// MESSAGE_WIDTH characters (before and after are short fixed texts).
void fit_message(char* out, const char* before, const char* text, const char* after);

} // namespace wrenrd
