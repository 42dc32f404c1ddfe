#include "command.h"

#include "dos_path.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void (*hook_before)() = nullptr;
void (*hook_after)() = nullptr;

[[noreturn]] void exec_child(const std::vector<std::string>& argv, int input_fd) {
    if (input_fd >= 0) {
        ::dup2(input_fd, 0);
        ::close(input_fd);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    _exit(127);
}

int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

int plat_run(const std::vector<std::string>& argv, const char* stdin_dos_path) {
    if (argv.empty()) return -1;
    int input_fd = -1;
    if (stdin_dos_path) {
        input_fd = ::open(host_path(stdin_dos_path).c_str(), O_RDONLY | O_CLOEXEC);
        if (input_fd < 0) return -1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    if (hook_before) hook_before();
    pid_t pid = ::fork();
    if (pid == 0) exec_child(argv, input_fd);
    if (input_fd >= 0) ::close(input_fd);
    int rc = pid < 0 ? -1 : wait_for(pid);
    if (hook_after) hook_after();
    return rc;
}

std::vector<std::string> split_command_words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

void plat_set_command_hooks(void (*before)(), void (*after)()) {
    hook_before = before;
    hook_after = after;
}
