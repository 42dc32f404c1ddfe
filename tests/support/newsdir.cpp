/*
 * Builds a throwaway news directory on disk and points programs, or this process, at it. The
 * NewsDir constructor writes the directories, the group files, the active file and both rc files;
 * env() names those paths as variables, export_env() sets them here, and run_env() adds clock,
 * faults and PATH for a child program. Throughout, an empty value in such a map means that the
 * variable is removed. In-process tests also need reset_store(), because the library keeps its
 * state in globals between calls.
 */
#include "newsdir.h"

#include "newsstore/newsstore.h"
#include "platform/faults.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

std::vector<GROUP_SPEC> standard_groups() {
    return {{"comp.lang.c", "complang"},
            {"comp.std.c", "compstd"},
            {"sci.space", "scispace"},
            {"rec.autos", "recautos"},
            {"junk", "junk"}};
}

std::string active_line(const GROUP_SPEC& g) {
    char line[128];
    // The numbers are padded to eight digits, so an empty comp.lang.c gives "comp.lang.c complang
    // 00000000 00000000". The buffer holds 127 characters, and the two names must leave room for
    // the numbers and the line feed.
    std::snprintf(line, sizeof line, "%s %s %08ld %08ld\n", g.name.c_str(), g.file.c_str(),
                  static_cast<long>(g.lo), static_cast<long>(g.hi));
    return line;
}

NewsDir::NewsDir(const std::vector<GROUP_SPEC>& groups) {
    make_dir(news() + "/newsbase");
    make_dir(incoming());
    make_dir(temp());
    std::string active;
    for (const GROUP_SPEC& g : groups) {
        active += active_line(g);
        add_group_files(g);
    }
    write_file(file("active"), active);
    write_file(file("history"), "");
    write_file(sys_rc(), "# UUPC system settings\n"
                         "mailserv=uunet\n"
                         "nodename=wrenhost\n"
                         "newsdir=" +
                             incoming() +
                             "\n"
                             "domain=wren.example.org\n"
                             "tempdir=" +
                             temp() + "\n");
    // The home directory, signature and aliases file are only named here; a test that needs them
    // creates them itself.
    write_file(personal_rc(), "mailbox=fred\n"
                              "name=Fred Q Public\n"
                              "Organization=Wrenfeld Test Site\n"
                              "Editor=true %s\n"
                              "Home=" +
                                  root() +
                                  "/home\n"
                                  "Signature=sig.txt\n"
                                  "Replyto=fred@wren.example.org\n"
                                  "Aliases=" +
                                  root() + "/aliases\n");
}

// Files that exist keep their contents, so a repeated call wipes no articles. The active file is
// not touched: a group added later needs its line there as well.
void NewsDir::add_group_files(const GROUP_SPEC& g) const {
    if (!file_exists(text(g.file))) write_file(text(g.file), "");
    if (!file_exists(index(g.file))) write_file(index(g.file), "");
}

std::map<std::string, std::string> NewsDir::env() const {
    return {{"UUPCNEWS", news()},    {"WRENRDRC", personal_rc()}, {"UUPCUSRRC", personal_rc()},
            {"UUPCSYSRC", sys_rc()}, {"WRENFELD_ROOT", root()},   {"WRENFELD_CLOCK", ""},
            {"WRENFELD_FAULTS", ""}};
}

void NewsDir::export_env() const {
    for (const auto& [name, value] : env()) {
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    // Comes after the loop so that the reload finds the new variables in place.
    fault_reload();
}

std::map<std::string, std::string> newsbase_files(const NewsDir& news,
                                                  const std::vector<GROUP_SPEC>& groups) {
    std::map<std::string, std::string> files;
    for (const char* name : {"active", "history"})
        files[news.file(name)] = read_file(news.file(name));
    for (const GROUP_SPEC& g : groups)
        for (const std::string& path : {news.text(g.file), news.index(g.file)})
            files[path] = read_file(path);
    return files;
}

std::map<std::string, std::string> run_env(const NewsDir& news, int32_t clock,
                                           const std::string& faults) {
    auto e = news.env();
    // Replaces the empty entry from env(), which would have removed the variable.
    e["WRENFELD_CLOCK"] = std::to_string(clock);
    e["WRENFELD_FAULTS"] = faults;
    const char* path = std::getenv("PATH");
    // Replaces the inherited PATH in the child but keeps its directories behind the built
    // programs; without a PATH, two standard directories stand in.
    e["PATH"] = std::string(WRENFELD_BIN_DIR) + ":" + (path ? path : "/usr/bin:/bin");
    return e;
}

std::vector<std::string> file_names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // directory_iterator gives entries in no fixed order, so only the sort makes results
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> batch_names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.')
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Closes and frees what the library holds before the settings are zeroed, then puts the colour
// pairs and the store profile back to fixed values.
void reset_store() {
    close_active_file();
    free_hist_list();
    forget_newsbase_lock();
    std::memset(&my_stuff, 0, sizeof my_stuff);
    headf = 0, headb = 7, textf = 7, textb = 0, helpf = 7, helpb = 0, msgf = 0, msgb = 7;
    use_store_profile(current_profile);
}
