// What the commands share: the site the environment names, the system's
// programs, command lines.
#include "site.h"

#include "platform/command.h"
#include "platform/directory.h"
#include "platform/dos_path.h"
#include "platform/filesys.h"
#include "platform/output.h"

namespace site {

// Builds text for display; run_system_program takes the word list itself. The words {"expire", "a
// b"} give: expire 'a b'.
std::string command_text(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& word : argv) {
        if (!text.empty()) text += ' ';
        // An empty word counts as not plain and becomes '', so it stays visible and the next word
        // still gets its space.
        bool plain =
            !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                    "0123456789+-_./=,:@%") == std::string::npos;
        text += plain ? word : "'" + word + "'";
    }
    return text;
}

// argv must hold at least the program's name, since command[0] is read unchecked.
int run_system_program(const std::vector<std::string>& argv) {
    std::vector<std::string> command = argv;
    std::string here = plat_program_dir();
    // A name with a slash is already a path and stays as given.
    if (!here.empty() && command[0].find('/') == std::string::npos &&
        plat_command_exists(here + command[0]))
        command[0] = here + command[0];
    return plat_run(command);
}

bool open_site() {
    load_stuff_quietly();
    // load_stuff_quietly must run first, as news_dir is read here; it is joined without a
    // separator, so it has to end in one.
    std::string active = std::string(my_stuff.news_dir) + "active";
    if (plat_exists(active.c_str())) return true;
    err_printf("wrenfeld-site: no site at %s: %s has no active file (UUPCNEWS names the news "
               "directory; wrenfeld-site init makes a site and prints its environment)\n",
               host_path(my_stuff.news_dir).c_str(), host_path(active.c_str()).c_str());
    return false;
}

} // namespace site
