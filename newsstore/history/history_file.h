// State shared by the writing and the reading side of the history module.
#pragma once

#include "platform/file.h"

#include <string>

// The history file, open for appending (writing side) or for reading
// (reading side); a program uses one of the two.
extern PFILE* hist;

// news_dir followed by "history".
std::string history_path();
