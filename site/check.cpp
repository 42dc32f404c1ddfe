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

namespace site {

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
// missing or out of step is rebuilt from the text. True when they are
// sound.
bool check_group(const ACTIVE* a) {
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
    return !c.text_err && !c.index_err && c.breaches.empty();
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

// A stale lock: the lock file names a program that no longer holds it.
// It stops nobody (the next holder replaces the name), but tells of a
// program that stopped.
void check_lock() {
    NEWSBASE_LOCK_STATE lock = newsbase_lock_state();
    if (lock.held || !lock.holder[0]) return;
    fault("the newsbase lock " + host(std::string(my_stuff.news_dir) + NEWSBASE_LOCK_NAME) +
              " names " + lock.holder + ", pid " + std::to_string(lock.pid) +
              ", which no longer holds it (a program that stopped; look for what it left)",
          {{"wrenfeld-site", "clear-lock"}});
}

// The groups with a rewrite that a stopped expire or grpheal left; the
// recovery step finishes it (their files are checked after).
std::vector<const ACTIVE*> check_rewrites() {
    std::vector<const ACTIVE*> left;
    for (const ACTIVE* a : groups_with_rewrite_record()) {
        left.push_back(a);
        fault(std::string("group ") + a->group +
                  ": a rewrite that a stopped expire or grpheal left is unfinished (" +
                  host(group_text_path(a) + REWRITE_RECORD_SUFFIX) + ")",
              {{"wrenfeld-site", "recover", a->group}});
    }
    return left;
}

// The groups; those that are sound, for the history's check.
std::vector<const ACTIVE*> check_groups() {
    bool has_junk = false;
    std::vector<const ACTIVE*> sound;
    std::vector<const ACTIVE*> rewritten = check_rewrites();
    for (const ACTIVE* a = local_head; a; a = a->next) {
        if (text_compare_nocase(a->group, "junk") == 0) has_junk = true;
        if (std::find(rewritten.begin(), rewritten.end(), a) != rewritten.end()) continue;
        if (check_group(a)) sound.push_back(a);
    }
    if (!has_junk)
        fault("there is no group junk in " + host(std::string(my_stuff.news_dir) + "active") +
                  " (the articles of no known group go there)",
              {{"wrenfeld-site", "add-group", "junk"}});
    check_duplicates();
    return sound;
}

void check_history(const std::vector<const ACTIVE*>& sound) {
    std::string path = std::string(my_stuff.news_dir) + "history";
    if (!plat_exists(path.c_str())) {
        fault("the history " + host(path) + " is missing (wrenrd needs it, empty or not)",
              {{"touch", host(path)}});
        return;
    }
    HISTORY_FAULT wrong = check_history_records(sound);
    if (!wrong.text.empty())
        fault(wrong.text + " (reading the one marks the other read)",
              {{"wrenfeld-site", "mend-history"}});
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
    check_lock();
    check_history(check_groups());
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

// Runs every mending command not run yet, in the order of the list; true
// when one ran.
bool heal(std::vector<COMMAND>& done) {
    bool ran = false;
    for (const FAULT& f : faults)
        for (const COMMAND& c : f.mend) {
            if (std::find(done.begin(), done.end(), c) != done.end()) continue;
            done.push_back(c);
            ran = true;
            out_printf("wrenfeld-site: running %s\n", command_text(c).c_str());
            int rc = run_system_program(c);
            if (rc != 0)
                out_printf("\nwrenfeld-site: %s ended with %d\n", c[0].c_str(), rc);
            else
                out_printf("\n");
        }
    return ran;
}

// A mend can bring out a fault that the one before it hid (the history's
// records of a group whose articles are lost): the site is checked again
// after each round of commands, a few times.
constexpr int HEAL_ROUNDS = 3;

} // namespace

// Takes the records out that check_history_records finds.
int site_mend_history(const std::vector<std::string>& args) {
    if (!args.empty()) {
        err_printf("usage: wrenfeld-site mend-history\n");
        return 2;
    }
    if (!open_site()) return 1;
    load_active_file();
    std::vector<const ACTIVE*> sound;
    for (const ACTIVE* a = local_head; a; a = a->next) {
        GROUP_FILES_CHECK c = check_group_files(a);
        if (!c.text_err && !c.index_err && c.breaches.empty()) sound.push_back(a);
    }
    HISTORY_FAULT wrong = check_history_records(sound);
    close_active_file();
    if (wrong.wrong.empty()) {
        out_printf("wrenfeld-site: every record of the history names its own article\n");
        return 0;
    }
    if (!drop_history_records(wrong.wrong)) return 1;
    out_printf("wrenfeld-site: took %zu record%s out of the history\n", wrong.wrong.size(),
               wrong.wrong.size() == 1 ? "" : "s");
    return 0;
}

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
    std::vector<COMMAND> done;
    for (int round = 0; round < HEAL_ROUNDS && heal(done); round++) check_site();
    out_printf("wrenfeld-site: checking again\n");
    return run_system_program({"wrenfeld-site", "check"});
}

} // namespace site
