// wrenfeld-site init: a complete site in a directory of its own.
#include "site.h"

#include "platform/command.h"
#include "platform/directory.h"
#include "platform/environment.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

namespace site {

namespace {

// The rc values hold at most 79 characters: the site's directory with
// "/home/aliases" or "/tmp/$zadaror" behind it must fit.
constexpr size_t DIR_MAX = 79 - 13;

// Filled by parse_init as typed. Afterwards site_init makes dir absolute and check_settings puts
// defaults into the empty settings.
struct INIT_ARGS {
    std::string dir;
    SITE_SETTINGS settings;
    std::vector<std::string> groups;
};

void usage_init() {
    err_printf(
        "usage: wrenfeld-site init DIR --node N --domain D --neighbour H\n"
        "                          [--user U] [--name \"Full Name\"] [--organization \"...\"]\n"
        "                          [--groups g1,g2,...]\n");
}

// Empty pieces are dropped, so "a,,b," gives a and b, and an empty list gives no groups.
std::vector<std::string> split_groups(const std::string& list) {
    std::vector<std::string> groups;
    size_t start = 0;
    // After the last piece start becomes size() + 1, which ends the loop; no piece is read from
    // beyond the string.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        if (comma > start) groups.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return groups;
}

// Reads the arguments; false (after a message) when one is missing or wrong.
bool parse_init(const std::vector<std::string>& args, INIT_ARGS* a) {
    // Each option points straight at the field it fills, so a new one-value option needs only a
    // line here. --groups is kept apart because its value still has to be split.
    std::map<std::string, std::string*> options = {
        {"--node", &a->settings.node},           {"--domain", &a->settings.domain},
        {"--neighbour", &a->settings.neighbour}, {"--user", &a->settings.user},
        {"--name", &a->settings.name},           {"--organization", &a->settings.organization}};
    std::string groups;
    for (size_t i = 0; i < args.size(); i++) {
        auto it = options.find(args[i]);
        std::string* value = it != options.end()     ? it->second
                             : args[i] == "--groups" ? &groups
                                                     : nullptr;
        // An option takes the next argument whatever it looks like, even one that begins with "-".
        // When an option is given twice, the last value wins.
        if (value && i + 1 < args.size()) {
            *value = args[++i];
        } else if (!value && args[i][0] != '-' && a->dir.empty()) {
            a->dir = args[i];
        } else {
            // Reached by an option at the very end, by an unknown option, and by a second bare
            // word once dir is set; value tells the first case from the others.
            err_printf("wrenfeld-site init: %s '%s'\n", value ? "no value for" : "unknown argument",
                       args[i].c_str());
            return false;
        }
    }
    a->groups = split_groups(groups);
    return true;
}

// A value must stay one word of an rc line (blanks and "=" separate).
bool one_word(const char* what, const std::string& value, size_t max) {
    // Must come first: value[0] below is meant to look at a real character, and a missing option
    // deserves its own message.
    if (value.empty()) {
        err_printf("wrenfeld-site init: %s is needed\n", what);
        return false;
    }
    if (value.find_first_of(" \t\r\n=\\") != std::string::npos || value[0] == '#' ||
        value.size() > max) {
        err_printf("wrenfeld-site init: %s '%s' must be one word of at most %zu characters, "
                   "without blanks, \"=\" or \"\\\", not beginning with \"#\"\n",
                   what, value.c_str(), max);
        return false;
    }
    return true;
}

// Blanks are allowed here, but something other than blanks and "=" must be present. An empty value
// fails as well, since find_first_not_of then finds nothing.
bool some_words(const char* what, const std::string& value) {
    if (value.find_first_of("\r\n") == std::string::npos && value.size() <= 79 &&
        value.find_first_not_of(" =") != std::string::npos)
        return true;
    err_printf("wrenfeld-site init: %s '%s' must be one line of at most 79 characters\n", what,
               value.c_str());
    return false;
}

// The user's editor: $VISUAL, $EDITOR, else the first of the usual ones
// that is installed.
std::string find_editor() {
    // A variable that holds a command with arguments, such as "vim -f", is passed over, so the
    // result is one word whichever way it is found.
    for (const char* var : {"VISUAL", "EDITOR"})
        if (const char* e = plat_getenv(var); e && *e && !std::strpbrk(e, " \t")) return e;
    for (const char* e : {"sensible-editor", "editor", "nano", "vi"})
        if (plat_command_exists(e)) return e;
    // Given even though it was not found, so that the editor setting is not left empty.
    return "vi";
}

// Changes its argument: the defaults go in before the tests, so they have to pass the same rules
// as typed values. Each test prints its own message, and the first failure ends the checking.
bool check_settings(INIT_ARGS& a) {
    SITE_SETTINGS& s = a.settings;
    // The order of these lines counts, as the full name falls back on the user, which must be
    // settled by then.
    if (s.user.empty()) s.user = plat_getenv("USER") ? plat_getenv("USER") : "news";
    if (s.name.empty()) s.name = s.user;
    if (s.organization.empty()) s.organization = s.domain;
    s.editor = find_editor();
    // The directory is absolute by now, so the limit applies to the full path and not to the
    // shorter form that may have been typed.
    if (a.dir.find_first_of(" \t\r\n=\\") != std::string::npos || a.dir.size() > DIR_MAX) {
        err_printf("wrenfeld-site init: the directory '%s' must be a path without blanks, \"=\" "
                   "or \"\\\" of at most %zu characters (the rc files take it as one word)\n",
                   a.dir.c_str(), DIR_MAX);
        return false;
    }
    // Evaluated from left to right: a missing --domain is reported as such before the
    // organization, which would have been copied from it, is looked at.
    if (!one_word("--node", s.node, 13) || !one_word("--domain", s.domain, 79) ||
        !one_word("--neighbour", s.neighbour, 79) || !one_word("--user", s.user, 79) ||
        !some_words("--name", s.name) || !some_words("--organization", s.organization))
        return false;
    if (s.neighbour.find('!') != std::string::npos || s.user.find('/') != std::string::npos) {
        err_printf("wrenfeld-site init: a neighbour has no \"!\" and a user no \"/\"\n");
        return false;
    }
    for (const std::string& g : a.groups) {
        std::string why;
        if (!valid_group_name(g, &why)) {
            err_printf("wrenfeld-site init: group '%s': %s\n", g.c_str(), why.c_str());
            return false;
        }
    }
    return true;
}

// What init would make must not be there yet: it never writes over a site.
bool nothing_there(const SITE_LAYOUT& site) {
    // The root itself is not in the list, so an existing directory without these entries passes.
    // The news directory is, so a run that got as far as making it blocks the next one in the same
    // place.
    for (const std::string& path : {site.news, site.sys_rc, site.user_rc, site.env_file})
        if (plat_exists(path.c_str())) {
            err_printf("wrenfeld-site init: %s is there already; init makes a new site only "
                       "(wrenfeld-site add-group and check change one)\n",
                       path.c_str());
            return false;
        }
    return true;
}

// Parents stand before their children in the list: the root first, and news before its newsbase.
bool make_dirs(const SITE_LAYOUT& site) {
    for (const std::string& dir :
         {site.root, site.incoming, site.temp, site.home, site.news, site.news + "/newsbase"})
        if (plat_make_dir(dir.c_str()) != 0) {
            err_printf("wrenfeld-site init: cannot make the directory %s: %s\n", dir.c_str(),
                       plat_strerror(errno));
            return false;
        }
    return true;
}

// Does not itself test for an existing file; that the path is new rests on nothing_there having
// run before.
bool write_new(const std::string& path, const std::string& text) {
    return replace_file(path, text);
}

// The groups' lines of the active file, their files made; junk first.
bool make_groups(const SITE_LAYOUT& site, const std::vector<std::string>& wanted,
                 std::string* active, std::string* ng) {
    // junk is put in here and skipped in the wanted list in any spelling of case, so it appears
    // exactly once.
    std::vector<std::string> groups = {"junk"};
    for (const std::string& g : wanted)
        if (text_compare_nocase(g.c_str(), "junk") != 0 &&
            std::find_if(groups.begin(), groups.end(), [&](const std::string& h) {
                // Names that differ only in case count as one group, and the first spelling is
                // kept.
                return text_compare_nocase(g.c_str(), h.c_str()) == 0;
            }) == groups.end())
            groups.push_back(g);
    // init does not go through open_site, so the news directory is set here, before any group file
    // is made. The slash at the end is needed because file names are joined directly behind it.
    copy_text(my_stuff.news_dir, (site.news + "/").c_str(), sizeof my_stuff.news_dir);
    // Begins empty because the site is new: only groups of this run can clash. With a base name
    // limit of 8, comp.graphics gets "compgrap" and a following comp.graphics.x gets "compgra1".
    std::vector<std::string> taken;
    for (const std::string& g : groups) {
        std::string base = choose_base_name(g, taken);
        taken.push_back(base);
        std::string line;
        bool made = false;
        if (!new_group_line(g, base, &line) || !make_group_files(base, g.c_str(), &made))
            return false;
        *active += line;
        // "ng" lists the groups the user may post to, and junk is not one of them.
        if (g != "junk") *ng += g + "\n";
    }
    return true;
}

} // namespace

// Makes the site. The write order: 1. the directories; 2. the rc files,
// the environment lines, the signature and aliases; 3. every group's
// empty text and index file, "history" and "ng"; 4. the active file: from
// here the site is complete. init refuses to run where a site's files
// are, so a stopped init is begun again in an empty directory.
int site_init(const std::vector<std::string>& args) {
    INIT_ARGS a;
    // parse_init has already printed a message when it fails, so the usage is added only when no
    // directory was seen. Wrong arguments return 2; a failure while making the site returns 1.
    if (!parse_init(args, &a) || a.dir.empty()) {
        if (a.dir.empty()) usage_init();
        return 2;
    }
    // Done before the checks and the layout, so that the paths written to the rc and environment
    // files do not depend on the directory init was run from.
    a.dir = plat_absolute_path(a.dir.c_str());
    while (a.dir.size() > 1 && a.dir.back() == '/') a.dir.pop_back();
    if (!check_settings(a)) return 2;
    SITE_LAYOUT site = site_layout(a.dir);
    if (!nothing_there(site) || !make_dirs(site)) return 1;
    std::string env = environment_lines(site);
    std::string active, ng;
    // The && chain keeps the write order and stops at the first failure. make_groups has to run
    // before the last two writes, because it fills ng and active; moving "active" forward would
    // announce groups whose files may not exist.
    bool written = write_new(site.sys_rc, sys_rc_text(site, a.settings)) &&
                   write_new(site.user_rc, user_rc_text(site, a.settings)) &&
                   write_new(site.env_file, "# The environment of the Wrenfeld site " + site.root +
                                                ": . " + site.env_file + "\n" + env) &&
                   write_new(site.home + "/signature", "-- \n" + a.settings.name + "\n") &&
                   write_new(site.home + "/aliases", "") &&
                   make_groups(site, a.groups, &active, &ng) &&
                   write_new(site.news + "/history", "") && write_new(site.news + "/ng", ng) &&
                   write_new(site.news + "/active", active);
    // Nothing is taken back here: the directories and files made so far stay.
    if (!written) return 1;
    out_printf("wrenfeld-site: made the site %s\n\n"
               "Its environment (also in %s; \". %s\" sets it):\n\n%s\n"
               "Batches go to %s; then run karto, and wrenrd to read.\n",
               site.root.c_str(), site.env_file.c_str(), site.env_file.c_str(), env.c_str(),
               site.incoming.c_str());
    return 0;
}

} // namespace site
