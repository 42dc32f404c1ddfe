/*
 * Gives a fuzz target a throwaway news tree, access to its files and a way to outlive the
 * library's fatal exits. The first request for the news directory builds the tree and sets the
 * environment variables, so it has to come before the settings are loaded. A guarded run turns the
 * exit into a C++ exception and keeps the exit code until the next caught stop. A broken rule ends
 * the process by abort.
 */
#include "fuzz_support.h"

#include "newsstore/newsstore.h"
#include "platform/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

struct FATAL_STOP {
    int code;
};

int stop_code = 0;

// Leaves by an exception because a noreturn handler may not return; the code travels in it up to
// fuzz_guarded.
[[noreturn]] void throw_back(int code) {
    throw FATAL_STOP{code};
}

std::string make_news_dir() {
    char pattern[] = "/tmp/wrenfeld-fuzz-XXXXXX";
    std::string root = ::mkdtemp(pattern);
    std::filesystem::create_directories(root + "/news/newsbase");
    std::filesystem::create_directories(root + "/in");
    ::setenv("UUPCNEWS", (root + "/news").c_str(), 1);
    ::setenv("WRENRDRC", (root + "/rc").c_str(), 1);
    ::setenv("UUPCSYSRC", (root + "/sysrc").c_str(), 1);
    ::setenv("UUPCUSRRC", (root + "/rc").c_str(), 1);
    ::setenv("WRENFELD_ROOT", root.c_str(), 1);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before anything reads it.
    std::ofstream(root + "/sysrc") << "mailserv uunet\nnodename fuzzhost\nnewsdir " << root
                                   << "/in\ndomain fuzz.org\ntempdir " << root << "\n";
    std::ofstream(root + "/rc") << "mailbox fuzz\nname Fuzz\nOrganization F\nEditor true\nHome "
                                << root << "\nSignature sig\n";
    return root + "/news";
}

} // namespace

const std::string& fuzz_news_dir() {
    // The static runs make_news_dir once per process; later calls return the same path.
    static const std::string dir = make_news_dir();
    return dir;
}

std::string fuzz_root() {
    const std::string& news = fuzz_news_dir();
    // Takes off the 5 characters of "/news", so "/tmp/x/news" gives "/tmp/x".
    return news.substr(0, news.size() - 5);
}

void fuzz_enter_root() {
    if (::chdir(fuzz_root().c_str()) != 0) fuzz_fail("cannot enter %s", fuzz_root().c_str());
}

void fuzz_write_path(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void fuzz_write_path(const std::string& path, const std::string& text) {
    fuzz_write_path(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void fuzz_write(const std::string& name, const uint8_t* data, size_t size) {
    fuzz_write_path(fuzz_news_dir() + "/" + name, data, size);
}

void fuzz_write(const std::string& name, const std::string& text) {
    fuzz_write(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string fuzz_read_path(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool fuzz_guarded(void (*fn)()) {
    set_fatal_exit_handler(throw_back);
    bool done = true;
    try {
        fn();
    } catch (const FATAL_STOP& stop) {
        stop_code = stop.code;
        done = false;
    }
    set_fatal_exit_handler(nullptr);
    return done;
}

int fuzz_stop_code() {
    return stop_code;
}

void fuzz_load_settings() {
    // Called for its side effect: the environment must name the rc files before load_stuff runs.
    fuzz_news_dir();
    // Clears what an earlier load left, so a key missing now does not keep an old value.
    std::memset(&my_stuff, 0, sizeof my_stuff);
    load_stuff();
}

void fuzz_reset() {
    close_active_file();
    free_hist_list();
    use_store_profile(current_profile);
}

void fuzz_fail(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::fprintf(stderr, "\nfuzz: ");
    std::vfprintf(stderr, fmt, ap);
    std::fprintf(stderr, "\n");
    va_end(ap);
    std::abort();
}
