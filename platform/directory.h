// Directories, and where the running program lives.
#pragma once

#include <string>

// Makes a directory (its parent must exist); 0 on success or when it is
// already there as a directory, -1 (errno set) otherwise.
int plat_make_dir(const char* dos_path);

bool plat_is_dir(const char* dos_path);

// A path made absolute against the current directory (no link is
// resolved); the path itself when it cannot be.
std::string plat_absolute_path(const char* path);

// The directory of the running program as a host path ending in "/";
// empty when the system does not tell.
std::string plat_program_dir();

// Whether a command of that name would be found on PATH (or, given with
// a slash, exists and may be run).
bool plat_command_exists(const std::string& name);
