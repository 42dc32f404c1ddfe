// A site made by wrenfeld-site init in a temporary directory, and the
// programs run on it with the environment that init prints.
#pragma once

#include "tests/support/files.h"
#include "tests/support/group_paths.h"
#include "tests/support/run.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

class SiteTest : public ::testing::Test {
  public:
    std::string root() const { return dir_.path() + "/site"; }
    std::string news() const { return root() + "/news"; }
    std::string newsbase(const std::string& file) const { return news() + "/newsbase/" + file; }
    std::string group_text(const std::string& gp_file) const {
        return group_text_file(news(), gp_file);
    }
    std::string group_index(const std::string& gp_file) const {
        return group_index_file(news(), gp_file);
    }
    std::string incoming() const { return root() + "/incoming"; }

    // init with the site's directory and the given arguments; on success
    // the environment comes from the lines it prints.
    RUN_RESULT init(const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {
            "init",        root(),  "--node", "wrenhost", "--domain", "wren.example.org",
            "--neighbour", "uunet", "--user", "fred",     "--name",   "Fred Q Public"};
        args.insert(args.end(), more.begin(), more.end());
        RUN_RESULT r = run_program("wrenfeld-site", args, quiet_env());
        if (r.code == 0) env_ = environment_of(r.out);
        return r;
    }

    // The environment lines ("export NAME=VALUE") of a text, the built
    // programs first on PATH (as an installation has them on it).
    static std::map<std::string, std::string> environment_of(const std::string& text) {
        std::map<std::string, std::string> env = quiet_env();
        env["PATH"] = std::string(WRENFELD_BIN_DIR) + ":" + path();
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("export ", 0) != 0) continue;
            size_t eq = line.find('=');
            env[line.substr(7, eq - 7)] = line.substr(eq + 1);
        }
        return env;
    }

    // Runs a program on the site from its directory, as a cron line does.
    RUN_RESULT run(const std::string& program, const std::vector<std::string>& args = {},
                   const std::string& input = "") const {
        return run_program(program, args, env_, input, root());
    }
    RUN_RESULT site(const std::vector<std::string>& args, const std::string& input = "") const {
        return run("wrenfeld-site", args, input);
    }

    // Compressed batches of demo articles in the incoming directory, with
    // the "#! czadaror" line in front when header is set.
    void put_batches(const std::string& format, const std::vector<std::string>& groups,
                     bool header = false) {
        std::vector<std::string> args = {"python3",  WRENFELD_MKBATCH, "-o",
                                         incoming(), "--format",       format};
        if (header) args.push_back("--header");
        for (const std::string& g : groups) args.push_back(WRENFELD_ARTICLES + ("/" + g));
        RUN_RESULT made = run_program("/usr/bin/env", args);
        ASSERT_EQ(made.code, 0) << made.err;
    }

    const std::map<std::string, std::string>& env() const { return env_; }

  private:
    static std::string path() {
        const char* p = std::getenv("PATH");
        return p ? p : "/usr/bin:/bin";
    }
    // No site variable from the tests' own environment leaks in.
    static std::map<std::string, std::string> quiet_env() {
        return {{"UUPCNEWS", ""},        {"WRENRDRC", ""},      {"UUPCSYSRC", ""},
                {"UUPCUSRRC", ""},       {"WRENFELD_ROOT", ""}, {"WRENFELD_CLOCK", ""},
                {"WRENFELD_FAULTS", ""}, {"EDITOR", "true"},    {"VISUAL", ""}};
    }

    TempDir dir_;
    std::map<std::string, std::string> env_;
};
