// rnews: takes one news batch on standard input, as the UUCP side hands
// over an incoming news job, and leaves it in the incoming directory for
// karto, whole or not at all.
#pragma once

#include <string>

namespace rnews {

// Writes the batch from standard input into the directory (its path ends
// in a separator) under a new name; gives that name, or empty after a
// message when the batch could not be kept whole. An empty input leaves
// nothing, and so does an input that cannot be read.
std::string spool_batch(const std::string& incoming, bool* empty);

} // namespace rnews
