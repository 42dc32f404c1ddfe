// Text that could not be sent, kept for the user in a file of its own.
#include "compose.h"

#include "reader/reader.h"

#include "newsstore/newsstore.h"
#include "platform/dos_path.h"
#include "platform/filesys.h"

#include <string>

namespace wrenrd {

namespace {

// The heading, an empty line and the text, ending in a line feed,
// appended to path; false when they could not be written whole.
bool append_text(const std::string& path, const std::string& text, const std::string& heading) {
    PFILE* to = pf_open(path.c_str(), "at");
    if (!to) return false;
    std::string entry = heading + "\n" + text;
    if (entry.back() != '\n') entry += '\n';
    bool written = pf_write(entry.data(), entry.size(), to) == entry.size();
    return pf_close(to) == 0 && written;
}

} // namespace

// The home directory, else the news directory (a setting left empty is
// passed over), else the current directory, where the text was written.
std::string keep_unsent(const std::string& text, const char* name, const std::string& heading) {
    for (const char* dir : {my_stuff.home, my_stuff.news_dir}) {
        std::string path = std::string(dir) + name;
        if (dir[0] && append_text(path, text, heading)) return host_path(path.c_str());
    }
    if (!append_text(name, text, heading)) return "";
    std::string here = plat_current_dir();
    return here.empty() ? name : here + "/" + name;
}

void show_kept(const char* what, const std::string& path) {
    if (path.empty()) {
        show_status((std::string("*** ") + what + " could not be kept anywhere ***").c_str());
        return;
    }
    std::string before = std::string(what) + " is kept in ";
    std::string shown = path;
    if (before.size() + shown.size() > MESSAGE_WIDTH) // its end names the file
        shown = "..." + shown.substr(shown.size() - (MESSAGE_WIDTH - before.size() - 3));
    show_status((before + shown).c_str());
}

} // namespace wrenrd
