// Reading an article's bytes from a group's text file.
#pragma once

#include "platform/file.h"

#include <string>

// The bytes from where f stands up to the first line that begins with the
// separator, or to the end of the file.
std::string read_article_text(PFILE* f);
