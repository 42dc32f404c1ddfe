// Cutting a file back to an earlier length, for undoing an append that
// could not be completed.
#pragma once

// Cuts the file to size bytes; 0 on success, -1 (errno set) otherwise.
// The file must not be open with unwritten buffered data.
int plat_truncate(const char* dos_path, long size);
