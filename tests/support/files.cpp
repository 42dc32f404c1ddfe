/*
 * Scratch directories that live as long as their TempDir, and helpers that read or write a whole
 * file by its path, in binary mode so that bytes pass unchanged.
 */
#include "files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/wrenfeld-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
    // buffer.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // With ec given, a failed removal is ignored instead of throwing out of a destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened reads as an empty string.
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void append_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
}

bool file_exists(const std::string& path) {
    return std::filesystem::exists(path);
}

void make_dir(const std::string& path) {
    std::filesystem::create_directories(path);
}

std::string test_data(const std::string& name) {
    return std::string(WRENFELD_TEST_DATA) + "/" + name;
}

void set_written_time(const std::string& path, long long seconds) {
    // utimes takes the access time first, then the write time.
    struct timeval times[2] = {{static_cast<time_t>(seconds), 0},
                               {static_cast<time_t>(seconds), 0}};
    if (::utimes(path.c_str(), times) != 0) throw std::runtime_error("utimes failed: " + path);
}

unsigned file_permissions(const std::string& path) {
    struct stat st;
    // A failed stat gives 0, the same as a file with no permission bits set.
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<unsigned>(st.st_mode & 07777);
}
