#include "fuzz_support.h"

#include "newsstore/newsstore.h"
#include "platform/fatal.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

std::jmp_buf back;

[[noreturn]] void jump_back(int code) { std::longjmp(back, code + 1); }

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
    std::ofstream(root + "/sysrc") << "mailserv uunet\nnodename fuzzhost\nnewsdir " << root
                                   << "/in\ndomain fuzz.org\ntempdir " << root << "\n";
    std::ofstream(root + "/rc") << "mailbox fuzz\nname Fuzz\nOrganization F\nEditor true\nHome "
                                << root << "\nSignature sig\n";
    return root + "/news";
}

} // namespace

const std::string& fuzz_news_dir() {
    static const std::string dir = make_news_dir();
    return dir;
}

void fuzz_write(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream(fuzz_news_dir() + "/" + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void fuzz_write(const std::string& name, const std::string& text) {
    fuzz_write(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

bool fuzz_guarded(void (*fn)()) {
    set_fatal_exit_handler(jump_back);
    if (setjmp(back) != 0) {
        set_fatal_exit_handler(nullptr);
        return false;
    }
    fn();
    set_fatal_exit_handler(nullptr);
    return true;
}

void fuzz_load_settings() {
    fuzz_news_dir();
    std::memset(&my_stuff, 0, sizeof my_stuff);
    load_stuff();
}

void fuzz_reset() {
    close_active_file();
    free_hist_list();
    use_store_profile(current_profile);
}
