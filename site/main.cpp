// wrenfeld-site: init, add-group, remove-group, check and its mends.
#include "site.h"

#include "platform/output.h"

#include <cstring>

namespace site {

namespace {

// Returns the exit status for wrong arguments, the same 2 the commands use, so that callers can
// simply return usage().
int usage() {
    err_printf(
        "usage: wrenfeld-site init DIR --node N --domain D --neighbour H [--user U]\n"
        "                          [--name \"Full Name\"] [--organization \"...\"] "
        "[--groups g1,g2,...]\n"
        "       wrenfeld-site add-group NAME...\n"
        "       wrenfeld-site remove-group NAME [--yes] [--delete-files]\n"
        "       wrenfeld-site check [--heal]\n"
        "       wrenfeld-site mend-history\n"
        "       wrenfeld-site recover GROUP...\n"
        "       wrenfeld-site clear-lock\n"
        "Every command but init works on the site that UUPCNEWS and the rc variables name.\n");
    return 2;
}

// Picks the command by exact, case-sensitive name and hands it the arguments behind that name.
// What the command returns becomes the exit status of the program; an unknown name gets the usage
// text.
int run(int argc, char** argv) {
    // Must come before args is built: with argc 1, argv + 2 would lie behind argv + argc and the
    // range would run backwards.
    if (argc < 2) return usage();
    std::vector<std::string> args(argv + 2, argv + argc);
    const char* command = argv[1];
    if (std::strcmp(command, "init") == 0) return site_init(args);
    if (std::strcmp(command, "add-group") == 0) return site_add_group(args);
    if (std::strcmp(command, "remove-group") == 0) return site_remove_group(args);
    if (std::strcmp(command, "check") == 0) return site_check(args);
    if (std::strcmp(command, "mend-history") == 0) return site_mend_history(args);
    if (std::strcmp(command, "recover") == 0) return site_recover(args);
    if (std::strcmp(command, "clear-lock") == 0) return site_clear_lock(args);
    return usage();
}

} // namespace

} // namespace site

int main(int argc, char** argv) {
    return site::run(argc, argv);
}
