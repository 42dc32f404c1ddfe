// File-system services on DOS paths (see dos_path.h).
#pragma once

#include <string>
#include <vector>

bool plat_exists(const char* dos_path);

// The size of a file in bytes, or -1 when it does not exist.
long plat_file_size(const char* dos_path);

// When the file was last written, in seconds since 1970 (as plat_time
// counts); -1 when it does not exist.
long long plat_file_mtime(const char* dos_path);
// Which file the path names now (device and file number), so that a
// program can tell when a file was replaced; 0 when there is none.
unsigned long long plat_file_id(const char* dos_path);

// Deletes a file; 0 on success, -1 (errno set) otherwise.
int plat_remove(const char* dos_path);

// Renames a file; an existing target is replaced in one step, so there is
// no moment at which neither exists. 0 on success, -1 (errno set) otherwise.
int plat_rename(const char* dos_from, const char* dos_to);

// Renames a file unless the target exists: -1 with errno EEXIST then, so
// that no file is ever replaced. 0 on success, -1 (errno set) otherwise.
int plat_rename_new(const char* dos_from, const char* dos_to);

// Makes a directory; 0 when it was made or was there already.
int plat_make_dir(const char* dos_path);

// Waits until the directory's entries (a file renamed into it) are on the
// disk; 0 on success, -1 (errno set) otherwise.
int plat_sync_dir(const char* dos_dir);

// The directory of the running program as a host path ending in "/" (the
// programs installed beside it are found there, whatever PATH holds);
// empty when the system does not tell.
std::string plat_program_dir();
// Waits until the names of the directory that holds dos_path are on the
// disk as they are now: a rename, a creation or a removal in it counts
// from there, also after a power cut. 0 when they are, -1 (errno set)
// otherwise.
int plat_sync_dir_of(const char* dos_path);

// The names (without directory) of the ordinary files that match a pattern
// such as "C:\NEWS\IN\*.*", in name order; directories and names that
// begin with a dot are left out. DOS wildcards: "*" any run, "?" any one
// character, "*.*" every name. Letter case is ignored when matching.
std::vector<std::string> plat_find_files(const char* dos_pattern);
// The same for the names that begin with a dot, which plat_find_files
// leaves out (files a program keeps beside the others for itself).
std::vector<std::string> plat_find_dot_files(const char* dos_pattern);

// Free bytes on the file system of the current directory.
long long plat_free_space();

// The host path of the current directory; empty when it cannot be told.
std::string plat_current_dir();
