// File helpers for tests: temporary directories and whole-file reads and writes.
#pragma once

#include <string>

// A fresh directory under $TMPDIR (or /tmp), removed with its contents on destruction.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
void append_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);
void make_dir(const std::string& path);
// The file's time of last write, in seconds since 1970; and its permission bits.
void set_written_time(const std::string& path, long long seconds);
unsigned file_permissions(const std::string& path);
// The path of a file under tests/data.
std::string test_data(const std::string& name);
// Whether s ends with tail.
inline bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
