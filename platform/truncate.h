// Cutting a file back to a given length.
#pragma once

// Cuts the file to its first size bytes (a file is never made longer);
// 0 on success, -1 (errno set) otherwise.
int plat_truncate(const char* dos_path, long size);
