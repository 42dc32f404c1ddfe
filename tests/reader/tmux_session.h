// The real wrenrd on an 80 x 25 terminal: a tmux server of its own (a
// socket per session), keys sent to it and the screen read back.
#pragma once

#include "tests/support/run.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

class TmuxSession {
  public:
    // The tmux program on PATH, or "" when there is none.
    static std::string tmux() {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "";
        for (size_t start = 0; start <= dirs.size();) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            std::string candidate = dirs.substr(start, end - start) + "/tmux";
            if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
        return "";
    }

    // Starts the program with the environment in cwd; when it ends, the
    // pane shows "EXITED:" and its exit code.
    TmuxSession(const std::string& program, const std::map<std::string, std::string>& env,
                const std::string& cwd) {
        static int sessions = 0;
        socket_ =
            "wrenfeld-viewer-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions);
        std::string command = "cd '" + cwd + "' && env";
        for (const auto& [name, value] : env)
            command += value.empty() ? " -u " + name : " " + name + "='" + value + "'";
        command += " TERM=xterm-256color '" + program + "'; echo EXITED:$?; sleep 60";
        tmux_run({"-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-s", "main",
                  command});
        tmux_run({"set-option", "-s", "escape-time", "0"});
    }
    ~TmuxSession() { tmux_run({"kill-server"}); }

    // Keys as tmux names them ("Enter", "Escape", "Down", "x", ...).
    void keys(const std::vector<std::string>& names) {
        for (const std::string& k : names) {
            tmux_run({"send-keys", "-t", "main", k});
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
    }

    std::string screen() { return tmux_run({"capture-pane", "-p", "-t", "main"}).out; }

    // Row r of the screen (from 1), as tmux shows it.
    std::string row(int r) {
        std::string s = screen();
        size_t start = 0;
        for (int i = 1; i < r && start != std::string::npos; i++) {
            start = s.find('\n', start);
            if (start != std::string::npos) start++;
        }
        if (start == std::string::npos) return "";
        return s.substr(start, s.find('\n', start) - start);
    }

    // Waits until the screen (or its row r) shows the text, for at most
    // five seconds.
    bool wait_for(const std::string& text, int r = 0) {
        for (int i = 0; i < 100; i++) {
            if ((r ? row(r) : screen()).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

  private:
    RUN_RESULT tmux_run(std::vector<std::string> args) {
        args.insert(args.begin(), {"-L", socket_});
        return run_program(tmux(), args);
    }
    std::string socket_;
};
