// Mail replies and forwarding: the pieces their three keys share.
#pragma once

#include "reader/reader.h"

#include <cstddef>
#include <string>

// The message file, in the current directory, made anew by each operation
// and removed at its end whatever happened.
inline constexpr const char REPLY_FILE[] = "reply.tmp";
inline constexpr size_t ADDRESS_SIZE = 80;

// Creates the message file for writing; on failure says so, waits for a key
// and gives none.
PFILE* create_reply_file();

// Removes the message file, shows the closing text (when none: "-- Press
// any key to continue --") and waits for a key.
void finish_mail(const std::string& closing);

// Replaces address (ADDRESS_SIZE bytes) by the address of the first alias
// line that begins with it (letter case ignored); unchanged when there is
// no such line or no aliases file.
void look_up_alias(char* address);
