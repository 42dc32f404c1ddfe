#include "power_cut.h"

#include "faults.h"

#include <cerrno>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A file: its device and number, and when it was made (a number that a
// removed file gave up can come back for another one).
struct KEY {
    unsigned long long dev, ino;
    long long born_sec;
    unsigned born_nsec;
    auto operator<=>(const KEY&) const = default;
};

struct PREFIX {
    std::string path;
    long long size;
};

// What the journal says so far, and which files are which.
struct JOURNAL {
    std::string dir; // the journal these are of
    long next_id = 1;
    long next_copy = 1;
    std::map<KEY, long> live;           // the files that have names now, by id
    std::set<std::string> names;        // every name the journal covers
    std::map<long, PREFIX> appended;    // files the disk holds a prefix of
    std::map<std::string, KEY> leaving; // files about to lose their name
};

JOURNAL j;

std::string journal_dir() {
    const char* dir = fault_power_dir();
    return dir ? dir : "";
}

void journal(const std::string& line) {
    std::string path = journal_dir() + "/journal";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    std::string whole = line + "\n";
    ssize_t rc = ::write(fd, whole.data(), whole.size());
    (void)rc;
    ::close(fd);
}

bool write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Copies the first limit bytes (all when negative) of the file open on
// from into a new file of the journal; its name.
std::string copy_from(int from, long long limit) {
    std::string name = "c" + std::to_string(j.next_copy++);
    int to = ::open((journal_dir() + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char block[65536];
    long long at = 0;
    for (;;) {
        size_t want = sizeof block;
        if (limit >= 0 && limit - at < static_cast<long long>(want))
            want = static_cast<size_t>(limit - at);
        if (want == 0) break;
        ssize_t got = ::pread(from, block, want, at);
        if (got <= 0) break;
        if (to >= 0) write_all(to, block, static_cast<size_t>(got));
        at += got;
    }
    if (to >= 0) ::close(to);
    return name;
}

std::string copy_of(const std::string& path, long long limit) {
    int fd = ::open(path.c_str(), O_RDONLY);
    std::string name = copy_from(fd, limit);
    if (fd >= 0) ::close(fd);
    return name;
}

bool key_at(int dirfd, const char* path, int flags, KEY* key) {
    struct statx st;
    if (::statx(dirfd, path, flags, STATX_INO | STATX_BTIME, &st) != 0) return false;
    *key = {(static_cast<unsigned long long>(st.stx_dev_major) << 32) | st.stx_dev_minor,
            st.stx_ino, (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : 0,
            (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_nsec : 0u};
    return true;
}

bool key_of(const std::string& path, KEY* key) {
    return key_at(AT_FDCWD, path.c_str(), 0, key);
}

long long size_of(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// The id of the file at path; 0 when there is none. A file seen for the
// first time holds on the disk what it holds now (all of it, or for one
// that is only appended to, its first bytes).
long id_at(const std::string& path, bool appending) {
    KEY key;
    if (!key_of(path, &key)) return 0;
    auto it = j.live.find(key);
    if (it != j.live.end()) return it->second;
    long id = j.next_id++;
    j.live[key] = id;
    if (appending) {
        long long size = size_of(path);
        j.appended[id] = {path, size};
        journal("C " + std::to_string(id) + " L " + std::to_string(size) + " " + path);
    } else {
        journal("C " + std::to_string(id) + " B " + copy_of(path, -1));
    }
    return id;
}

void cover_name(const std::string& path, bool appending) {
    if (!j.names.insert(path).second) return;
    journal("N " + std::to_string(id_at(path, appending)) + " " + path);
}

// A file the disk holds a prefix of is about to be written in place,
// moved, cut or removed: the prefix is copied aside.
void settle(long id) {
    auto it = j.appended.find(id);
    if (it == j.appended.end()) return;
    journal("C " + std::to_string(id) + " B " + copy_of(it->second.path, it->second.size));
    j.appended.erase(it);
}

std::string dir_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the mode is on; a journal other than the one the state is of
// starts afresh.
bool on() {
    const char* dir = fault_power_dir();
    if (!dir) return false;
    if (j.dir != dir) {
        j = JOURNAL{};
        j.dir = dir;
    }
    return true;
}

} // namespace

void power_before(const char* host_path, POWER_CHANGE change) {
    if (!on()) return;
    std::string path = host_path;
    bool appending = change == POWER_CHANGE::APPEND;
    cover_name(path, appending);
    long id = id_at(path, appending);
    if (id && !appending) settle(id);
    KEY key;
    if (change == POWER_CHANGE::REPLACE && key_of(path, &key)) j.leaving[path] = key;
}

void power_after_open(const char* host_path, POWER_CHANGE change) {
    if (on()) id_at(host_path, change == POWER_CHANGE::APPEND);
}

void power_after_rename(const char* host_from, const char* host_to) {
    if (!on()) return;
    j.leaving.erase(host_from); // it lives on under its new name
    auto it = j.leaving.find(host_to);
    if (it == j.leaving.end()) return;
    KEY moved;
    if (!key_of(host_to, &moved) || moved != it->second) j.live.erase(it->second);
    j.leaving.erase(it);
}

void power_after_remove(const char* host_path) {
    if (!on()) return;
    auto it = j.leaving.find(host_path);
    if (it == j.leaving.end()) return;
    j.live.erase(it->second);
    j.leaving.erase(it);
}

void power_synced(int fd) {
    if (!on()) return;
    KEY key;
    struct stat st;
    if (!key_at(fd, "", AT_EMPTY_PATH, &key) || ::fstat(fd, &st) != 0) return;
    auto it = j.live.find(key);
    if (it == j.live.end()) return;
    long id = it->second;
    if (auto a = j.appended.find(id); a != j.appended.end()) {
        a->second.size = static_cast<long long>(st.st_size);
        journal("C " + std::to_string(id) + " L " + std::to_string(a->second.size) + " " +
                a->second.path);
        return;
    }
    // through a descriptor of its own: fd may be open for writing only
    int readable = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY);
    journal("C " + std::to_string(id) + " B " + copy_from(readable, -1));
    if (readable >= 0) ::close(readable);
}

void power_dir_synced(const char* host_dir) {
    if (!on()) return;
    std::string dir = host_dir;
    // the names' ids first (a name seen for the first time has its content
    // journaled), then every name of the directory in one line group
    // written at once: a stop from outside never leaves half a sync
    std::vector<std::pair<std::string, long>> ids;
    for (const std::string& name : j.names)
        if (dir_of(name) == dir) ids.emplace_back(name, id_at(name, false));
    std::string lines;
    for (const auto& [name, id] : ids) {
        if (!lines.empty()) lines += "\n";
        lines += "N " + std::to_string(id) + " " + name;
    }
    if (!lines.empty()) journal(lines);
}

namespace {

struct CONTENT {
    char kind = '-'; // '-' empty, 'L' a prefix, 'B' a copy
    long long size = 0;
    std::string path; // L: the file; B: the copy
};

void put_content(const std::string& path, const CONTENT& c, const std::string& dir) {
    if (c.kind == 'L' && c.path == path) {
        if (::truncate(path.c_str(), static_cast<off_t>(c.size)) != 0 && errno == ENOENT) {
            int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd >= 0) ::close(fd);
        }
        return;
    }
    int to = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (to < 0) return;
    if (c.kind == 'B') {
        int from = ::open((dir + "/" + c.path).c_str(), O_RDONLY);
        char block[65536];
        for (ssize_t got; from >= 0 && (got = ::read(from, block, sizeof block)) > 0;)
            write_all(to, block, static_cast<size_t>(got));
        if (from >= 0) ::close(from);
    }
    ::close(to);
}

} // namespace

bool plat_power_cut(const char* journal_dir) {
    std::string dir = journal_dir;
    FILE* f = std::fopen((dir + "/journal").c_str(), "r");
    if (!f) return errno == ENOENT; // none: the run changed nothing
    std::map<std::string, long> names;
    std::map<long, CONTENT> contents;
    char line[8192];
    while (std::fgets(line, sizeof line, f)) {
        std::istringstream in(line);
        char kind = 0;
        long id = 0;
        in >> kind >> id;
        if (kind == 'N') {
            std::string path;
            std::getline(in >> std::ws, path);
            names[path] = id;
        } else if (kind == 'C') {
            CONTENT c;
            in >> c.kind;
            if (c.kind == 'L') in >> c.size;
            if (c.kind != '-') std::getline(in >> std::ws, c.path);
            contents[id] = c;
        }
    }
    std::fclose(f);
    for (const auto& [path, id] : names) {
        if (id == 0)
            ::unlink(path.c_str());
        else
            put_content(path, contents[id], dir);
    }
    return true;
}
