// Directories, paths and commands, as the user names them.
#pragma once

#include <string>

bool plat_is_dir(const char* dos_path);

// A path made absolute against the current directory (no link is
// resolved); the path itself when it cannot be.
std::string plat_absolute_path(const char* path);

// Whether a command of that name would be found on PATH (or, given with
// a slash, exists and may be run).
bool plat_command_exists(const std::string& name);
