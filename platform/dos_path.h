// Mapping of the DOS paths the programs build onto host paths.
#pragma once

#include <string>

// Returns the host path for a DOS path: every backslash becomes "/"; a path
// that begins with a backslash (the root of the current drive) is taken
// below $WRENFELD_ROOT, or below the current directory when it is unset.
std::string host_path(const char* dos_path);
