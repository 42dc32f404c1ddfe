// A temporary news directory for tests: the active file with its groups and
// their empty store files, "history", the rc files, an incoming and a
// temporary directory, and the environment that points the programs at it.
#pragma once

#include "files.h"
#include "group_paths.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GROUP_SPEC {
    std::string name;
    std::string file;
    int32_t lo = 0;
    int32_t hi = 0;
};

// comp.lang.c, comp.std.c, sci.space, rec.autos and junk, all empty.
std::vector<GROUP_SPEC> standard_groups();

// The active-file line of a group (with a line feed).
std::string active_line(const GROUP_SPEC& g);

class NewsDir {
  public:
    explicit NewsDir(const std::vector<GROUP_SPEC>& groups = standard_groups());

    const std::string& root() const { return tmp_.path(); }
    std::string news() const { return root() + "/news"; } // UUPCNEWS
    std::string file(const std::string& name) const { return news() + "/" + name; }
    std::string text(const std::string& gp_file) const { return group_text_file(news(), gp_file); }
    std::string index(const std::string& gp_file) const {
        return group_index_file(news(), gp_file);
    }
    std::string incoming() const { return root() + "/incoming"; }
    std::string temp() const { return root() + "/tmp"; }
    std::string active() const { return read_file(file("active")); }

    // The rc files: "uupc.rc" (UUPCSYSRC: mailserv, nodename, newsdir,
    // domain, tempdir) and "personal.rc" (WRENRDRC and UUPCUSRRC: mailbox,
    // name, Organization, Editor, Home, Signature, Replyto, Aliases).
    std::string sys_rc() const { return root() + "/uupc.rc"; }
    std::string personal_rc() const { return root() + "/personal.rc"; }

    // The environment for a program run on this news directory.
    std::map<std::string, std::string> env() const;
    // Sets that environment in this process (for tests that call the library).
    void export_env() const;

    void add_group_files(const GROUP_SPEC& g) const;

  private:
    TempDir tmp_;
};

// The active file, the history and the groups' text and index files, by
// path: what a test compares or puts back between runs.
std::map<std::string, std::string> newsbase_files(const NewsDir& news,
                                                  const std::vector<GROUP_SPEC>& groups);

// NewsDir::env() for a run at a fixed clock, with the faults given and the
// built programs (compress among them) first on PATH.
std::map<std::string, std::string> run_env(const NewsDir& news, int32_t clock,
                                           const std::string& faults = "");

// The names of the files in a directory, in name order.
std::vector<std::string> file_names(const std::string& dir);
// The batches in an incoming directory as the unpackers list them: its
// ordinary files, without names that begin with a dot, in name order.
std::vector<std::string> batch_names(const std::string& dir);

// Empties the library's state between in-process tests.
void reset_store();
