// Files. Every program opens, reads and writes files through these calls;
// paths are DOS paths (see dos_path.h).
//
// Modes are those of the C library ("rb", "r+b", "wb", "w+b", "ab", "rt",
// "wt", "at", ...). Binary and text mode write the same bytes here (a line
// ends in a line feed); reading in text mode turns a carriage return before
// a line feed into nothing, so CR LF lines read as LF lines, as they do on
// the system the formats come from.
#pragma once

#include <cstddef>

struct PFILE;

enum { PF_SEEK_SET = 0, PF_SEEK_CUR = 1, PF_SEEK_END = 2 };

// Opens a file; nullptr (errno set) when it cannot be opened. The caller
// closes it with pf_close.
PFILE* pf_open(const char* dos_path, const char* mode);
// pf_open, but a file that it makes gets the permission bits perms (as
// the umask leaves them), such as 0600 for a file its owner alone may read;
// a file that exists keeps its own.
PFILE* pf_open_with(const char* dos_path, const char* mode, unsigned perms);

// The program's standard input as a binary file, for reading; the caller
// closes it with pf_close.
PFILE* pf_standard_input();

// Closes the file; 0 on success, -1 when buffered data could not be written
// (errno set) or the file could not be closed.
int pf_close(PFILE* f);

size_t pf_read(void* buf, size_t n, PFILE* f);
int pf_getc(PFILE* f); // -1 at the end
// Reads a line of at most size - 1 bytes, line end included (as fgets).
char* pf_gets(char* buf, int size, PFILE* f);
// Reads a whole line, however long, and keeps its first size - 1 bytes in
// buf (line end included when it fits); the rest of the line is passed
// over, so a cut line stays one line. Returns the bytes taken from the
// file, 0 at the end.
long pf_getline_cut(char* buf, int size, PFILE* f);

// Writes; the count written, smaller than n on a failure (errno set).
size_t pf_write(const void* buf, size_t n, PFILE* f);
int pf_puts(const char* s, PFILE* f);         // 0, or -1 on failure
int pf_printf(PFILE* f, const char* fmt, ...) // bytes written, -1 on failure
    __attribute__((format(printf, 2, 3)));

long pf_tell(PFILE* f);
int pf_seek(PFILE* f, long offset, int whence); // 0 on success
int pf_flush(PFILE* f);                         // 0 on success
// Flushes the file and waits until its bytes are on the disk (a commit
// point's data before the step that makes it count); 0 when they are, -1
// (errno set) when they could not be written.
int pf_sync(PFILE* f);
// Flushes the file and has the system begin to write what it holds to the
// disk, without waiting: a later pf_sync then has less to wait for.
int pf_start_writeback(PFILE* f);
// pf_sync of n files; the disk writes them together (the writing of each
// is started before any is waited for, and the waits run side by side).
// 0 when all are on the disk.
int pf_sync_all(PFILE* const* files, size_t n);
bool pf_eof(PFILE* f);
bool pf_error(PFILE* f); // a read or write failed

// Gives the stream the caller's buffer (full buffering); the buffer must
// outlive the file.
void pf_setbuf(PFILE* f, char* buffer, size_t size);

// The host path the file was opened under.
const char* pf_host_path(PFILE* f);
