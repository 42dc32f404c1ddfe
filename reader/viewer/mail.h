// Mail replies and forwarding: the pieces their three keys share.
#pragma once

#include "compose.h"

#include <cstddef>
#include <string>

namespace wrenrd {

// The message file, in the current directory, made anew by each operation
// and removed at its end whatever happened.
inline constexpr const char REPLY_FILE[] = "reply.tmp";
// An address typed takes at most 79 characters (the buffers hold
// ADDRESS_SIZE bytes, for an alias's address or one from a header).
inline constexpr int TYPED_ADDRESS_SIZE = 80;

// Creates the message file for writing; on failure says so, waits for a key
// and gives none.
PFILE* create_reply_file();

// Where a reply that was not sent is kept (keep_unsent).
inline constexpr const char DEAD_LETTER[] = "dead.letter";

// Sends the message file as a reply the user wrote (send_mail) and returns
// what send_mail does; a reply not sent is kept in DEAD_LETTER, and the
// status line tells where.
std::string send_reply(const MAIL_FIELDS& fields, const char* address);

// Removes the message file, shows the closing text (when none: "-- Press
// any key to continue --") and waits for a key.
void finish_mail(const std::string& closing);

// Replaces address (ADDRESS_SIZE bytes) by the address of the first alias
// line that begins with it (letter case ignored); unchanged when there is
// no such line or no aliases file.
void look_up_alias(char* address);

} // namespace wrenrd
