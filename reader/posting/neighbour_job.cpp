// The post's way to the neighbour: a remote execution of rnews with the
// article on its standard input, queued with uux for the next call.
#include "posting.h"

#include "newsstore/newsstore.h"
#include "platform/command.h"

#include <cstdio>
#include <cstring>

namespace wrenrd {

namespace {

bool is_node_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
           c == '-' || c == '_';
}

} // namespace

std::string data_file_name() {
    char name[8];
    std::snprintf(name, sizeof name, "D.%.3s", my_stuff.my_site);
    return name;
}

// Anything else would change what uux does: a "!" names another system's
// file, "<", ">" and "|" redirect, a leading "-" is an option, and an empty
// name is this system, where rnews would run at once.
bool neighbour_is_named() {
    const char* name = my_stuff.mail_server;
    if (!name[0] || name[0] == '-') return false;
    for (const char* p = name; *p; p++)
        if (!is_node_char(*p)) return false;
    return true;
}

// -p: the article is rnews's standard input; -r: queued, no call now;
// -z: mail to the poster when rnews fails on the neighbour (the default of
// most uuxqt, said for the others).
std::string queue_for_neighbour(const std::string& data_file) {
    std::string command = std::string(my_stuff.mail_server) + "!rnews";
    COMMAND_RESULT result =
        plat_run_captured({"uux", "-p", "-r", "-z", command}, data_file.c_str());
    return command_failure("uux", result);
}

} // namespace wrenrd
