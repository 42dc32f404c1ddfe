/*
 * Runs a program inside a detached session of a tmux server of its own and reads the pane back as
 * text. The constructor writes a config file, builds one long command and starts the session;
 * later calls go through tmux(), which names the same socket and config and so reaches the same
 * server. The waiting methods take fresh captures in a polling loop. The exit status comes back as
 * text too: a wrapping shell prints a mark that wait_for_exit searches for.
 */
#include "tmux.h"

#include "files.h"
#include "run.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// The first executable tmux in PATH order, or an empty string, which available() turns into false.
// Empty PATH entries are skipped.
std::string tmux_path() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/tmux").c_str(), X_OK) == 0) return dir + "/tmux";
    return "";
}

// Polls until done() holds or the time is up.
template <typename DONE> bool poll_until(int timeout_ms, DONE done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // Tested before the clock, so even a timeout of 0 gets one look.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int terminal_count = 0;

constexpr const char EXIT_MARK[] = "[program ended with status ";

} // namespace

bool TmuxTerminal::available() {
    return !tmux_path().empty();
}

TmuxTerminal::TmuxTerminal(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& env, int cols, int rows) {
    // The process id separates test processes running at once, the counter the terminals within
    // one: the second in process 4711 ends in "-4711-2".
    socket_ =
        "wrenfeld-test-" + std::to_string(::getpid()) + "-" + std::to_string(++terminal_count);
    const char* tmp = std::getenv("TMUX_TMPDIR");
    // Where tmux puts the socket for -L; rebuilt here so that the destructor can remove it.
    socket_path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/tmux-" + std::to_string(::getuid()) +
                   "/" + socket_;
    char config[] = "/tmp/wrenfeld-tmux-XXXXXX";
    int fd = ::mkstemp(config);
    if (fd >= 0) ::close(fd);
    config_ = config;
    write_file(config_, "set -g remain-on-exit on\nset -g default-terminal tmux-256color\n"
                        "set -g status off\nset -g escape-time 0\n");
    // env wants its options before the assignments, and a later assignment wins, so the caller can
    // override LANG. With A=1 and B empty this gives: env -u B LANG=C.UTF-8 LC_ALL= A=1.
    std::vector<std::string> command = {"env"}, settings = {"LANG=C.UTF-8", "LC_ALL="};
    for (const auto& [name, value] : env) {
        if (value.empty())
            command.insert(command.end(), {"-u", name}); // options before settings
        else
            settings.push_back(name + "=" + value);
    }
    command.insert(command.end(), settings.begin(), settings.end());
    // "$0" is argv[0] and "$@" the rest, so the arguments need no quoting. INT gets a handler, not
    // an ignore: a child would inherit the ignore, but a handler is reset to the default.
    command.insert(command.end(),
                   {"/bin/sh", "-c",
                    std::string("trap true INT; \"$0\" \"$@\"; echo \"") + EXIT_MARK + "$?]\""});
    command.insert(command.end(), argv.begin(), argv.end());
    std::vector<std::string> args = {"new-session",        "-d", "-x",
                                     std::to_string(cols), "-y", std::to_string(rows)};
    args.insert(args.end(), command.begin(), command.end());
    tmux(args);
}

TmuxTerminal::~TmuxTerminal() {
    tmux({"kill-server"});
    ::unlink(config_.c_str());
    ::unlink(socket_path_.c_str());
}

std::string TmuxTerminal::tmux(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"-L", socket_, "-f", config_};
    all.insert(all.end(), args.begin(), args.end());
    return run_program(tmux_path(), all, {{"TMUX", ""}}).out;
}

std::string TmuxTerminal::screen() const {
    return tmux({"capture-pane", "-p"});
}

std::string TmuxTerminal::with_history() const {
    return tmux({"capture-pane", "-p", "-S", "-"});
}

std::string TmuxTerminal::row(int row) const {
    std::stringstream rows(screen());
    std::string line;
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // empty.
    for (int r = 1; std::getline(rows, line); r++)
        if (r == row) return line.substr(0, line.find_last_not_of(' ') + 1);
    return "";
}

bool TmuxTerminal::wait_for(const std::string& text, int timeout_ms) const {
    return poll_until(timeout_ms, [&] { return screen().find(text) != std::string::npos; });
}

bool TmuxTerminal::wait_until_gone(const std::string& text, int timeout_ms) const {
    return poll_until(timeout_ms, [&] { return screen().find(text) == std::string::npos; });
}

void TmuxTerminal::keys(const std::vector<std::string>& names) const {
    for (const std::string& name : names) tmux({"send-keys", name});
}

void TmuxTerminal::resize(int cols, int rows) const {
    tmux({"resize-window", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

// The program runs under a small shell that writes its exit status when
// it ends (tmux itself sometimes reports a dead pane long before its
// status); the shell lets Ctrl-C through to the program and stays itself.
int TmuxTerminal::wait_for_exit(int timeout_ms) const {
    int status = -1;
    poll_until(timeout_ms, [&] {
        std::string all = with_history();
        // The last mark counts, since the program may print the same text itself. atoi stops at
        // the bracket: "3]" gives 3.
        size_t at = all.rfind(EXIT_MARK);
        if (at == std::string::npos) return false;
        status = std::atoi(all.c_str() + at + std::strlen(EXIT_MARK));
        return true;
    });
    return status;
}
