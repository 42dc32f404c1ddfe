// The rc-file reader: every settings field stays a text of at most 79
// characters, whatever the lines hold.
#include "fuzz_support.h"
#include "newsstore/newsstore.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& news = fuzz_news_dir();
    std::string rc = news.substr(0, news.size() - 5) + "/fuzzrc";
    std::ofstream(rc, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), size);
    ::setenv("WRENRDRC", rc.c_str(), 1);
    // Cleared so that no field keeps a text from the input before.
    std::memset(&my_stuff, 0, sizeof my_stuff);
    load_stuff();
    // The settings are walked as one run of 80-byte fields; a zero byte within each proves that
    // its text ends there.
    const char* fields = reinterpret_cast<const char*>(&my_stuff);
    for (size_t f = 0; f < sizeof my_stuff / 80; f++)
        if (std::memchr(fields + f * 80, 0, 80) == nullptr) std::abort();
    // The colours must stay within 0 to 15, whatever the lines gave.
    for (int16_t c : {headf, headb, textf, textb, helpf, helpb, msgf, msgb})
        if (c < 0 || c > 15) std::abort();
    ::setenv("WRENRDRC", (news.substr(0, news.size() - 5) + "/rc").c_str(), 1);
    return 0;
}
