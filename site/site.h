// wrenfeld-site: makes a site (rc files, news directory, groups), changes
// its groups, and checks its newsbase, naming for each fault the command
// that mends it.
#pragma once

#include "newsstore/newsstore.h"

#include <string>
#include <vector>

namespace site {

// ---------------------------------------------------------- the layout

// Where init puts a site's parts, below its directory.
struct SITE_LAYOUT {
    std::string root;     // the site's directory (absolute)
    std::string news;     // UUPCNEWS: active, ng, history, newsbase/
    std::string incoming; // rc key "newsdir": where the batches arrive
    std::string temp;     // rc key "tempdir"
    std::string home;     // rc key "Home": signature, aliases
    std::string sys_rc;   // UUPCSYSRC
    std::string user_rc;  // WRENRDRC and UUPCUSRRC
    std::string env_file; // the environment lines, for a shell or cron
};
SITE_LAYOUT site_layout(const std::string& root);

// The lines of environment that point the programs at the site.
std::string environment_lines(const SITE_LAYOUT& site);

// What init writes into the rc files.
struct SITE_SETTINGS {
    std::string node, domain, neighbour, user, name, organization, editor;
};
std::string sys_rc_text(const SITE_LAYOUT& site, const SITE_SETTINGS& s);
std::string user_rc_text(const SITE_LAYOUT& site, const SITE_SETTINGS& s);

// ---------------------------------------------------------- the groups

// Whether a group name may stand in the active file, the history and a
// "Newsgroups:" line; *why says what is wrong when it may not.
bool valid_group_name(const std::string& name, std::string* why);

// The base name for a group's files: at most 8 letters and digits made
// from its name (comp.lang.c: complang, talk.politics.guns: tpguns),
// numbered at its end when it is taken already (taken: lower case).
std::string choose_base_name(const std::string& group, const std::vector<std::string>& taken);

// The base names in use: those of the active list and those of the
// files in the newsbase directory (lower case).
std::vector<std::string> base_names_taken(const ACTIVE* first);

// The active-file line of a new group (no articles yet); false (with the
// message on standard error) when the line would be too long.
bool new_group_line(const std::string& group, const std::string& base, std::string* line);

// Makes those of the group's text and index file that are missing, empty;
// false (with the message on standard error) when one cannot be made.
bool make_group_files(const std::string& base, const char* group, bool* made);

// Appends a text to a file, making it when it is missing; false (with
// the message on standard error) when it was not written whole.
bool append_to_file(const std::string& dos_path, const std::string& text);

// Writes a file beside the old one and renames it over it; false (with
// the message on standard error) when the old one stays.
bool replace_file(const std::string& dos_path, const std::string& text);

// Whether the user answers "y" to the question (asked on standard output).
bool ask_yes(const std::string& question);

// The history's records that lead the reader from one of the groups'
// articles to a place that holds another article (by their Message-IDs),
// and a text with their count and a few examples (empty when there is
// none). The groups' files must keep the store rules.
struct HISTORY_FAULT {
    std::string text;
    std::vector<std::string> wrong;
};
HISTORY_FAULT check_history_records(const std::vector<const ACTIVE*>& sound_groups);

// Rewrites the history without the records of those Message-IDs; false
// (with the message on standard error) when it stays as it was.
bool drop_history_records(const std::vector<std::string>& msg_ids);

// ---------------------------------------------------------- commands

int site_init(const std::vector<std::string>& args);
int site_add_group(const std::vector<std::string>& args);
int site_remove_group(const std::vector<std::string>& args);
int site_check(const std::vector<std::string>& args);
int site_mend_history(const std::vector<std::string>& args);
int site_recover(const std::vector<std::string>& args);
int site_clear_lock(const std::vector<std::string>& args);

// A command line as the user would type it.
std::string command_text(const std::vector<std::string>& argv);
// Runs one of the system's programs: the one beside this program when it
// is there, else the one on PATH. Its exit code (plat_run's).
int run_system_program(const std::vector<std::string>& argv);

// Loads the settings of the current programs, for a command that changes
// or checks the site; false (after saying why) when UUPCNEWS names no
// news directory with an active file.
bool open_site();

} // namespace site
