// wrenfeld-site check: the whole site against the rules the programs rely
// on; each fault with the commands that mend it, which --heal runs.
#include "site.h"

#include "newsstore/check.h"
#include "platform/directory.h"
#include "platform/dos_path.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

namespace {

using COMMAND = std::vector<std::string>;

struct FAULT {
    std::string text;          // what is wrong
    std::vector<COMMAND> mend; // the commands that mend it, in order
    std::string by_hand;       // what to do when no command mends it
};

std::vector<FAULT> faults;

void fault(const std::string& text, std::vector<COMMAND> mend, const std::string& by_hand = "") {
    faults.push_back(FAULT{text, std::move(mend), by_hand});
}

std::string host(const std::string& dos_path) {
    return host_path(dos_path.c_str());
}

// The settings as each build of the library reads them; the current one
// last, so that its settings stay loaded.
void check_settings() {
    struct {
        const STORE_PROFILE* profile;
        const char* programs;
    } builds[] = {{&expire_profile, "expire"},
                  {&zadaror_profile, "zadaror"},
                  {&current_profile, "karto, wrenrd and grpheal"}};
    for (const auto& b : builds) {
        use_store_profile(*b.profile);
        if (load_stuff_quietly()) continue;
        for (const std::string& line : rc_shortfall())
            fault(std::string("settings of ") + b.programs + ": " + line, {},
                  "add the key to one of those files (or take the second line out)");
    }
}

void check_dir(const char* what, const std::string& dos_dir) {
    if (dos_dir.empty() || plat_is_dir(dos_dir.c_str())) return;
    std::string dir = host(dos_dir);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    fault(std::string("the ") + what + " " + dir + " is missing", {{"mkdir", "-p", dir}});
}

// A group's files: missing ones are made (empty), and an index that is
// missing or out of step is rebuilt from the text.
void check_group(const ACTIVE* a) {
    GROUP_FILES_CHECK c = check_group_files(a);
    COMMAND heal = {"grpheal", a->group};
    COMMAND make = {"wrenfeld-site", "add-group", a->group};
    std::string group = std::string("group ") + a->group + ": ";
    for (auto [err, path] : {std::pair{c.text_err, c.text_path}, {c.index_err, c.index_path}})
        if (err && err != ENOENT)
            fault(group + path + ": " + plat_strerror(err), {}, "make the file readable");
    if (c.text_err == ENOENT) {
        std::vector<COMMAND> mend = {make};
        if (a->hi_num != a->lo_num || c.index_err == 0) mend.push_back(heal);
        fault(group + "text file " + c.text_path + " is missing" +
                  (a->hi_num != a->lo_num ? " (its articles are lost)" : ""),
              mend);
    } else if (c.index_err == ENOENT) {
        fault(group + "index file " + c.index_path + " is missing", {heal});
    }
    for (const std::string& b : c.breaches)
        fault(group + "the index " + c.index_path + " is out of step: " + b, {heal});
}

// Two groups of one name (the second is never found), or two that share
// their files.
void check_duplicates() {
    std::map<std::string, const ACTIVE*> names, bases;
    auto folded = [](const char* s) {
        std::string f = s;
        for (char& c : f)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return f;
    };
    std::string active = host(std::string(my_stuff.news_dir) + "active");
    for (const ACTIVE* a = local_head; a; a = a->next) {
        auto [n, new_name] = names.emplace(folded(a->group), a);
        if (!new_name)
            fault(std::string("group ") + a->group + " is in " + active + " twice (lines " +
                      std::to_string(n->second->index + 1) + " and " +
                      std::to_string(a->index + 1) + ")",
                  {}, "take one of the lines out");
        auto [b, new_base] = bases.emplace(folded(a->gp_file), a);
        if (!new_base && new_name)
            fault(std::string("groups ") + b->second->group + " and " + a->group +
                      " share the files " + a->gp_file,
                  {}, "give one of them a base name of its own in " + active);
    }
}

void check_groups() {
    bool has_junk = false;
    for (const ACTIVE* a = local_head; a; a = a->next) {
        if (text_compare_nocase(a->group, "junk") == 0) has_junk = true;
        check_group(a);
    }
    if (!has_junk)
        fault("there is no group junk in " + host(std::string(my_stuff.news_dir) + "active") +
                  " (the articles of no known group go there)",
              {{"wrenfeld-site", "add-group", "junk"}});
    check_duplicates();
}

void check_history() {
    std::string path = std::string(my_stuff.news_dir) + "history";
    if (!plat_exists(path.c_str()))
        fault("the history " + host(path) + " is missing (wrenrd needs it, empty or not)",
              {{"touch", host(path)}});
}

// Checks the site the environment names; false when there is none.
bool check_site() {
    faults.clear();
    check_settings();
    std::string news = std::string(my_stuff.news_dir);
    if (!plat_is_dir(news.c_str())) {
        fault("the news directory " + host(news) + " (UUPCNEWS) is missing", {},
              "wrenfeld-site init makes a site and prints its environment");
        return false;
    }
    if (!plat_exists((news + "active").c_str())) {
        fault("the active file " + host(news + "active") + " is missing", {},
              "wrenfeld-site init makes a site and prints its environment");
        return false;
    }
    check_dir("incoming directory (rc key newsdir)", my_stuff.incoming_dir);
    check_dir("temporary directory (rc key tempdir)", my_stuff.temp_str);
    check_dir("newsbase directory", news + "newsbase");
    load_active_file();
    check_groups();
    check_history();
    close_active_file();
    return true;
}

void list_faults() {
    for (const FAULT& f : faults) {
        out_printf("fault: %s\n", f.text.c_str());
        for (const COMMAND& c : f.mend) out_printf("  mend: %s\n", command_text(c).c_str());
        if (f.mend.empty()) out_printf("  mend by hand: %s\n", f.by_hand.c_str());
    }
}

bool has_commands() {
    for (const FAULT& f : faults)
        if (!f.mend.empty()) return true;
    return false;
}

// Runs every mending command once, in the order of the list.
void heal() {
    std::vector<COMMAND> done;
    for (const FAULT& f : faults)
        for (const COMMAND& c : f.mend) {
            if (std::find(done.begin(), done.end(), c) != done.end()) continue;
            done.push_back(c);
            out_printf("wrenfeld-site: running %s\n", command_text(c).c_str());
            int rc = run_system_program(c);
            if (rc != 0)
                out_printf("\nwrenfeld-site: %s ended with %d\n", c[0].c_str(), rc);
            else
                out_printf("\n");
        }
}

} // namespace

int site_check(const std::vector<std::string>& args) {
    bool heal_faults = args.size() == 1 && args[0] == "--heal";
    if (!args.empty() && !heal_faults) {
        err_printf("usage: wrenfeld-site check [--heal]\n");
        return 2;
    }
    check_site();
    std::string news = host(my_stuff.news_dir);
    if (faults.empty()) {
        out_printf("wrenfeld-site: the site of %s is sound\n", news.c_str());
        return 0;
    }
    list_faults();
    if (!heal_faults) {
        out_printf("wrenfeld-site: %zu fault%s%s\n", faults.size(), faults.size() == 1 ? "" : "s",
                   has_commands() ? "; wrenfeld-site check --heal runs the mending commands" : "");
        return 1;
    }
    heal();
    out_printf("wrenfeld-site: checking again\n");
    return run_system_program({"wrenfeld-site", "check"});
}
