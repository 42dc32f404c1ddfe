#include "command.h"

#include "dos_path.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void (*hook_before)() = nullptr;
void (*hook_after)() = nullptr;

// A command that could not be started says why on its standard error,
// when that goes to a capture: there is no shell to say it.
void say_not_started(const char* name, int error) {
    std::string text = std::string(name) + ": " + std::strerror(error) + "\n";
    ssize_t ignored = ::write(2, text.data(), text.size());
    (void)ignored;
}

// said_fd, when given, becomes the command's standard output and error.
// A tied child is killed when its parent dies (parent: the pid it had).
[[noreturn]] void exec_child(const std::vector<std::string>& argv, int input_fd, int said_fd,
                             pid_t tied_to) {
    if (tied_to > 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != tied_to) _exit(128 + SIGKILL); // it died before the tie was made
    }
    if (input_fd >= 0) {
        ::dup2(input_fd, 0);
        ::close(input_fd);
    }
    if (said_fd >= 0) {
        ::dup2(said_fd, 1);
        ::dup2(said_fd, 2);
        ::close(said_fd);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    if (said_fd >= 0) say_not_started(args[0], errno);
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

// Forks and starts the command, its input already open (or -1, and
// closed here); tied, it dies with this program. Its process id, or -1
// (errno set) when no process could be made.
pid_t start(const std::vector<std::string>& argv, int input_fd, int said_fd, bool tied) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) exec_child(argv, input_fd, said_fd, tied ? parent : 0);
    int error = errno;
    if (input_fd >= 0) ::close(input_fd);
    if (pid < 0) errno = error;
    return pid;
}

// Runs the command as start does, and waits.
int fork_and_wait(const std::vector<std::string>& argv, int input_fd, int said_fd) {
    pid_t pid = start(argv, input_fd, said_fd, false);
    return pid < 0 ? -1 : wait_for(pid);
}

// The command's standard input: -1 and errno set when it cannot be opened.
int open_input(const char* stdin_dos_path) {
    if (!stdin_dos_path) return -1;
    return ::open(host_path(stdin_dos_path).c_str(), O_RDONLY | O_CLOEXEC);
}

// An unnamed file that takes what a command writes; read back afterwards,
// so that a command that leaves a process behind holding it cannot keep
// the reader waiting.
int make_said_file() {
    int fd = ::memfd_create("command-output", MFD_CLOEXEC);
    if (fd >= 0) return fd;
    std::FILE* f = std::tmpfile();
    if (!f) return -1;
    fd = ::dup(::fileno(f));
    std::fclose(f);
    if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

std::string read_said(int fd) {
    std::string said(COMMAND_SAID_MAX, '\0');
    ssize_t n = ::pread(fd, said.data(), said.size(), 0);
    said.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return said;
}

std::string reason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

} // namespace

int plat_run(const std::vector<std::string>& argv, const char* stdin_dos_path) {
    if (argv.empty()) return -1;
    int input_fd = open_input(stdin_dos_path);
    if (stdin_dos_path && input_fd < 0) return -1;
    if (hook_before) hook_before();
    int rc = fork_and_wait(argv, input_fd, -1);
    if (hook_after) hook_after();
    return rc;
}

int plat_run_tied(const std::vector<std::string>& argv) {
    return plat_wait_tied(plat_start_tied(argv));
}

int plat_start_tied(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    pid_t pid = start(argv, -1, -1, true);
    return pid < 0 ? -1 : static_cast<int>(pid);
}

int plat_wait_tied(int pid) {
    return pid < 0 ? -1 : wait_for(static_cast<pid_t>(pid));
}

COMMAND_RESULT plat_run_captured(const std::vector<std::string>& argv, const char* stdin_dos_path) {
    if (argv.empty()) return {-1, "no command given"};
    int input_fd = open_input(stdin_dos_path);
    if (stdin_dos_path && input_fd < 0)
        return {-1, reason(argv[0] + ": cannot open " + stdin_dos_path, errno)};
    int said_fd = make_said_file();
    if (said_fd < 0) {
        int error = errno;
        if (input_fd >= 0) ::close(input_fd);
        return {-1, reason(argv[0] + ": no file for what it says", error)};
    }
    int rc = fork_and_wait(argv, input_fd, said_fd);
    COMMAND_RESULT result{rc, rc == -1 ? reason(argv[0] + ": cannot be started", errno) : ""};
    if (rc != -1) result.said = read_said(said_fd);
    ::close(said_fd);
    return result;
}

namespace {

// The first line of text that holds more than blanks, without the blanks
// around it and with control characters as blanks.
std::string first_line(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        for (char& c : line)
            if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) c = ' ';
        size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos)
            return line.substr(first, line.find_last_not_of(' ') - first + 1);
        start = end + 1;
    }
    return "";
}

} // namespace

std::string command_failure(const std::string& name, const COMMAND_RESULT& result) {
    if (result.code == 0) return "";
    std::string line = first_line(result.said);
    if (!line.empty()) return line;
    if (result.code == 127 || result.code == -1) return name + " could not be started";
    if (result.code > 128)
        return name + " was stopped by signal " + std::to_string(result.code - 128);
    return name + " ended with exit code " + std::to_string(result.code);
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
