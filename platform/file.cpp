/*
 * Wraps a C stdio stream in a PFILE, which adds line-end translation on reading and a failure flag
 * that stays set. Streams are opened binary on the host, and pf_getc alone turns CR LF into a
 * newline for text files; the other text reads are built on it. pf_puts and pf_printf go through
 * pf_write, where the fault seam may shorten a write. A lost write shows up again in pf_flush,
 * pf_sync and pf_close, so a caller may write a lot and check once at the end.
 */
#include "file.h"

#include "dos_path.h"
#include "faults.h"
#include "power_cut.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct PFILE {
    FILE* f = nullptr;
    bool text = false;
    bool failed = false;
    bool append = false; // every write goes to the end
    long size = 0;       // the file's length, buffered writes included (kept up to
                         // date while a fault counts where writes land)
    std::string path;
};

namespace {

// Drops "t" and "b" and asks for binary, so "rt+" becomes "r+b" and the library leaves line ends
// alone.
std::string host_mode(const char* mode) {
    std::string m;
    for (const char* p = mode; *p; p++)
        if (*p != 't' && *p != 'b') m += *p;
    return m + "b";
}

bool is_text_mode(const char* mode) {
    return std::strchr(mode, 'b') == nullptr;
}

bool opens_for_writing(const char* mode) {
    return std::strpbrk(mode, "wa+") != nullptr;
}

} // namespace

namespace {

// The open(2) flags of a C library mode.
int open_flags(const char* mode) {
    bool both = std::strchr(mode, '+') != nullptr;
    int flags = both ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    if (mode[0] == 'w') flags |= O_CREAT | O_TRUNC;
    if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
    if (std::strchr(mode, 'x')) flags |= O_EXCL;
    return flags | O_CLOEXEC;
}

// fopen, but a file it makes gets the permission bits perms.
FILE* open_with_perms(const char* path, const char* mode, unsigned perms) {
    int fd = ::open(path, open_flags(mode), static_cast<mode_t>(perms));
    if (fd < 0) return nullptr;
    std::string host = host_mode(mode);
    host.erase(std::remove(host.begin(), host.end(), 'x'), host.end());
    FILE* f = ::fdopen(fd, host.c_str());
    if (!f) {
        int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}

// pf_open and pf_open_with: perms 0 takes fopen's (what the umask leaves
// of 0666). Every file is closed on exec, so that a helper the program
// starts never holds one of its files open.
PFILE* open_file(const char* dos_path, const char* mode, unsigned perms) {
    std::string path = host_path(dos_path);
    bool writing = opens_for_writing(mode);
    if (fault_open_fails(path.c_str()) && writing) {
        errno = EACCES;
        return nullptr;
    }
    POWER_CHANGE change = mode[0] == 'a' ? POWER_CHANGE::APPEND : POWER_CHANGE::WRITE;
    // Has to come before the open, since mode "w" empties the file there and its old content would
    // be gone.
    if (writing) power_before(path.c_str(), change);
    FILE* f = perms ? open_with_perms(path.c_str(), mode, perms)
                    : std::fopen(path.c_str(), (host_mode(mode) + "e").c_str());
    if (!f) return nullptr;
    if (writing) power_after_open(path.c_str(), change);
    PFILE* pf = new PFILE;
    pf->f = f;
    pf->text = is_text_mode(mode);
    pf->append = mode[0] == 'a';
    struct stat st;
    pf->size = ::fstat(::fileno(f), &st) == 0 ? static_cast<long>(st.st_size) : 0;
    pf->path = std::move(path);
    return pf;
}

} // namespace

PFILE* pf_open(const char* dos_path, const char* mode) {
    return open_file(dos_path, mode, 0);
}

PFILE* pf_open_with(const char* dos_path, const char* mode, unsigned perms) {
    return open_file(dos_path, mode, perms);
}

// The handle is binary, so CR LF comes through unchanged; pf_close on it also closes stdin.
PFILE* pf_standard_input() {
    PFILE* pf = new PFILE;
    pf->f = stdin;
    pf->path = "standard input";
    return pf;
}

int pf_close(PFILE* f) {
    if (!f) return -1;
    int rc = std::fclose(f->f);
    bool failed = f->failed;
    delete f;
    return (rc == 0 && !failed) ? 0 : -1;
}

int pf_getc(PFILE* f) {
    int c = std::getc(f->f);
    if (c == '\r' && f->text) {
        int next = std::getc(f->f);
        if (next == '\n') return '\n';
        // Only one character is looked at ahead and put back: CR CR LF gives a CR, then a newline.
        // A CR at the end of the file stays a CR.
        if (next != EOF) std::ungetc(next, f->f);
    }
    return c;
}

size_t pf_read(void* buf, size_t n, PFILE* f) {
    if (!f->text) return std::fread(buf, 1, n, f->f);
    char* out = static_cast<char*>(buf);
    size_t got = 0;
    while (got < n) {
        int c = pf_getc(f);
        if (c == EOF) break;
        out[got++] = static_cast<char>(c);
    }
    return got;
}

char* pf_gets(char* buf, int size, PFILE* f) {
    if (size <= 0) return nullptr;
    if (!f->text) return std::fgets(buf, size, f->f);
    int n = 0;
    while (n < size - 1) {
        int c = pf_getc(f);
        if (c == EOF) break;
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (n == 0) return nullptr;
    buf[n] = 0;
    return buf;
}

// Reads the whole line but keeps only size - 1 characters, so the next call starts on a new line.
// With size 4, "abcdef" and its newline leave "abc" and return 7; 0 means nothing was left to
// read.
long pf_getline_cut(char* buf, int size, PFILE* f) {
    long taken = 0;
    int kept = 0;
    for (;;) {
        int c = pf_getc(f);
        if (c == EOF) break;
        taken++;
        if (kept < size - 1) buf[kept++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (size > 0) buf[kept] = 0;
    return taken;
}

size_t pf_write(const void* buf, size_t n, PFILE* f) {
    // Where the write lands, when a fault asks: the part of it over bytes
    // the file already has.
    long at = !fault_counts_in_place() ? -1 : f->append ? f->size : std::ftell(f->f);
    // With 100 bytes in the file and a write of 30 at 90, 10 are in place. When at is -1 the
    // answer is 0.
    size_t in_place = at >= 0 && at < f->size ? std::min(n, static_cast<size_t>(f->size - at)) : 0;
    size_t allowed = fault_write_allowance(f->path.c_str(), n, in_place);
    size_t done = allowed ? std::fwrite(buf, 1, allowed, f->f) : 0;
    fault_note_written(f->path.c_str(), done);
    if (at >= 0) f->size = std::max(f->size, at + static_cast<long>(done));
    if (done < n) f->failed = true;
    return done;
}

int pf_puts(const char* s, PFILE* f) {
    size_t n = std::strlen(s);
    return pf_write(s, n, f) == n ? 0 : -1;
}

int pf_printf(PFILE* f, const char* fmt, ...) {
    char small[512];
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf returns the full length even when it cuts: up to 511 fits here with the
    // terminator, from 512 on the text is formatted again.
    int len = std::vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (len < 0) return -1;
    if (static_cast<size_t>(len) < sizeof small)
        return pf_write(small, len, f) == static_cast<size_t>(len) ? len : -1;
    std::string big(static_cast<size_t>(len) + 1, '\0');
    va_start(ap, fmt);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    va_end(ap);
    return pf_write(big.data(), len, f) == static_cast<size_t>(len) ? len : -1;
}

long pf_tell(PFILE* f) {
    return std::ftell(f->f);
}

int pf_seek(PFILE* f, long offset, int whence) {
    // whence indexes this table directly and must be 0, 1 or 2, for the start, the current
    // position or the end.
    static const int host[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    return std::fseek(f->f, offset, host[whence]);
}

namespace {

// fsync, or the fault that stands for a failing one.
int sync_file(const PFILE* f) {
    if (fault_sync_fails(f->path.c_str())) {
        errno = EIO;
        return -1;
    }
    return ::fsync(::fileno(f->f));
}

// What the seam notes of a sync that succeeded.
void note_synced(const PFILE* f) {
    power_synced(::fileno(f->f));
    fault_note_step("sync", f->path.c_str());
}

} // namespace

int pf_sync(PFILE* f) {
    // fsync sees only what stdio has handed to the system, so the buffer goes first; an earlier
    // lost write also stops here.
    if (pf_flush(f) != 0) return -1;
    if (sync_file(f) != 0) {
        f->failed = true;
        return -1;
    }
    note_synced(f);
    return 0;
}

// Length 0 means up to the end of the file. The call starts the writing but promises nothing about
// the disk, so its result is not looked at and an fsync must follow.
int pf_start_writeback(PFILE* f) {
    if (pf_flush(f) != 0) return -1;
    ::sync_file_range(::fileno(f->f), 0, 0, SYNC_FILE_RANGE_WRITE);
    return 0;
}

// The writing of every file is started before the first is waited for,
// and the waits run side by side (up to SYNC_THREADS), so that the file
// system commits them together instead of one after the other.
int pf_sync_all(PFILE* const* files, size_t n) {
    constexpr size_t SYNC_THREADS = 8;
    int rc = 0;
    std::vector<int> results(n, 0);
    for (size_t i = 0; i < n; i++) {
        if (pf_start_writeback(files[i]) != 0) rc = -1;
        if (fault_sync_fails(files[i]->path.c_str())) results[i] = -1;
    }
    size_t lanes = n < SYNC_THREADS ? n : SYNC_THREADS;
    // A lane steps through the files by the number of lanes: of 10 files, lane 0 syncs 0 and 8,
    // lane 1 syncs 1 and 9. No two lanes touch the same result, so no lock is needed.
    auto lane = [&results, files, lanes, n](size_t first) {
        for (size_t i = first; i < n; i += lanes)
            if (results[i] == 0) results[i] = ::fsync(::fileno(files[i]->f));
    };
    std::vector<std::thread> waits;
    for (size_t first = 1; first < lanes; first++) waits.emplace_back(lane, first);
    if (lanes) lane(0);
    for (std::thread& t : waits) t.join();
    // Noted only after the join and in the order of files, so that the seam's counts and trace do
    // not depend on thread timing.
    for (size_t i = 0; i < n; i++) {
        if (results[i] != 0) {
            errno = EIO;
            rc = -1;
            continue;
        }
        note_synced(files[i]);
    }
    return rc;
}

int pf_flush(PFILE* f) {
    int rc = std::fflush(f->f);
    if (rc != 0) f->failed = true;
    return (rc == 0 && !f->failed) ? 0 : -1;
}

bool pf_eof(PFILE* f) {
    return std::feof(f->f) != 0;
}

bool pf_error(PFILE* f) {
    return f->failed || std::ferror(f->f) != 0;
}

// setvbuf must come before the first read or write, and a buffer passed in has to live until
// pf_close.
void pf_setbuf(PFILE* f, char* buffer, size_t size) {
    std::setvbuf(f->f, buffer, _IOFBF, size);
}

const char* pf_host_path(PFILE* f) {
    return f->path.c_str();
}
