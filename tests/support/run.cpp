/*
 * Starts programs with their three standard streams on pipes, feeds them input, collects their
 * output and turns their end into one exit code. start_child does the fork for both ways of
 * running: run_until pumps all streams in one loop until the outputs close, while RUNNING lets a
 * test write and read step by step. Both drain the output before they call waitpid, since a child
 * blocked on a full pipe would never end. A descriptor of -1 marks a closed stream throughout.
 */
#include "run.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string bin_path(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    return std::string(WRENFELD_BIN_DIR) + "/" + program;
}

namespace {

// Inherited entries that env names are dropped first, then the non-empty ones are added. No name
// appears twice that way, and an empty value removes the variable.
std::vector<std::string> child_environment(const std::map<std::string, std::string>& env) {
    std::vector<std::string> out;
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (env.find(name) == env.end()) out.push_back(entry);
    }
    for (const auto& [name, value] : env)
        if (!value.empty()) out.push_back(name + "=" + value);
    return out;
}

using CLOCK = std::chrono::steady_clock;

// The child to kill once its time is up (none: it may run to its end).
struct DEADLINE {
    pid_t pid;
    bool set;
    CLOCK::time_point at;

    // The wait until then (none: no limit); kills the child when it has come.
    const timespec* wait() {
        if (!set) return nullptr;
        auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(at - CLOCK::now());
        if (left.count() > 0) {
            // Splits the nanoseconds as ppoll wants them: 1500000000 left becomes 1 second and
            // 500000000 nanoseconds.
            left_ = {static_cast<time_t>(left.count() / 1000000000),
                     static_cast<long>(left.count() % 1000000000)};
            return &left_;
        }
        ::kill(pid, SIGKILL);
        // Cleared so that the kill is sent once. Later calls then wait without limit, and the
        // output still in the pipes is read until they close.
        set = false;
        return nullptr;
    }
    // Kept in the struct because wait() returns a pointer to it; the next call overwrites it.
    timespec left_{};
};

// Reads what is there of fd (fd_out or fd_err) into the result; closes it
// at its end, and marks it closed (-1).
void read_output(int fd, int& fd_out, int& fd_err, RUN_RESULT& r) {
    char buf[65536];
    ssize_t got = ::read(fd, buf, sizeof buf);
    // One read per call, so a caller's loop comes back for the rest. End of file and a read error
    // both fall through to the close, and the references let the caller see the -1.
    if (got > 0) {
        (fd == fd_out ? r.out : r.err).append(buf, static_cast<size_t>(got));
        return;
    }
    ::close(fd);
    (fd == fd_out ? fd_out : fd_err) = -1;
}

// Feeds input to fd_in and collects fd_out and fd_err until both close.
void pump(int fd_in, int fd_out, int fd_err, const std::string& input, RUN_RESULT& r,
          DEADLINE& deadline) {
    size_t sent = 0;
    // Closed at once, so that a child reading its input sees the end instead of waiting.
    if (input.empty()) {
        ::close(fd_in);
        fd_in = -1;
    }
    // Only the outputs decide when this ends: a child may exit without reading all its input, and
    // a descendant that holds the pipes open keeps the loop going.
    while (fd_out >= 0 || fd_err >= 0) {
        pollfd fds[3];
        int n = 0;
        if (fd_in >= 0) fds[n++] = {fd_in, POLLOUT, 0};
        if (fd_out >= 0) fds[n++] = {fd_out, POLLIN, 0};
        if (fd_err >= 0) fds[n++] = {fd_err, POLLIN, 0};
        int ready = ::ppoll(fds, static_cast<nfds_t>(n), deadline.wait(), nullptr);
        if (ready < 0) break;
        for (int i = 0; i < n; i++) {
            // Tests for any event, not just the one asked for: a hangup without data must also
            // reach the read that finds the end and closes the descriptor.
            if (!fds[i].revents) continue;
            if (fds[i].fd == fd_in) {
                // a pipe that polls writable takes PIPE_BUF bytes without
                // blocking: more could wait for a child that waits to write
                size_t piece = std::min<size_t>(input.size() - sent, PIPE_BUF);
                ssize_t w = ::write(fd_in, input.data() + sent, piece);
                if (w > 0) sent += static_cast<size_t>(w);
                // A failed write means the child no longer reads, which is no error here; its
                // output is still collected.
                if (w <= 0 || sent == input.size()) {
                    ::close(fd_in);
                    fd_in = -1;
                }
                continue;
            }
            read_output(fds[i].fd, fd_out, fd_err, r);
        }
    }
    if (fd_in >= 0) ::close(fd_in);
}

// Starts path with args and the environment env_s in cwd, its standard
// input, output and error on the pipes (whose child ends are closed here);
// the child's pid, -1 when the pipes cannot be made.
pid_t start_child(const std::string& path, const std::vector<std::string>& args,
                  std::vector<std::string> env_s, const std::string& cwd, int* in_fd, int* out_fd,
                  int* err_fd) {
    std::vector<std::string> argv_s{path};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    // made before the fork: the child of a program with threads allocates nothing
    std::vector<char*> argv, envp;
    // The pointers lead into the strings of argv_s and env_s, so both vectors must be complete
    // before this and must outlive the execve.
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    int in[2], out[2], err[2];
    if (::pipe(in) || ::pipe(out) || ::pipe(err)) return -1;
    ::signal(SIGPIPE, SIG_IGN);
    // With SIGPIPE ignored, a write to a child that has gone returns an error instead of ending
    // the test process. An ignored signal stays ignored across execve, so the child inherits this.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // The child must drop its own copy of the write end of its input, or it would never see
        // the end of that input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        // _exit skips the exit handlers and the buffered output copied from the parent. 126
        // reports a directory that cannot be entered, 127 a program that cannot be started.
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) _exit(126);
        ::execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    *in_fd = in[1];
    *out_fd = out[0];
    *err_fd = err[0];
    return pid;
}

} // namespace

RUN_RESULT run_until(long microseconds, const std::string& program,
                     const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& input,
                     const std::string& cwd) {
    int in = -1, out = -1, err = -1;
    pid_t pid = start_child(bin_path(program), args, child_environment(env), cwd, &in, &out, &err);
    if (pid < 0) return {};
    // The time counts from after the fork, so it includes the start of the program. Zero kills at
    // the first wait.
    DEADLINE deadline{pid, microseconds >= 0,
                      CLOCK::now() +
                          std::chrono::microseconds(microseconds < 0 ? 0 : microseconds)};
    RUN_RESULT r;
    pump(in, out, err, input, r, deadline);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit with 3 gives 3; a kill by SIGKILL, signal 9, gives 137.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

RUN_RESULT run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env, const std::string& input,
                       const std::string& cwd) {
    return run_until(-1, program, args, env, input, cwd);
}

RUNNING::RUNNING(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, const std::string& cwd) {
    pid_ = start_child(bin_path(program), args, child_environment(env), cwd, &in_, &out_, &err_);
}

// Kills a program the test did not finish, then lets finish() drain and reap it so that no zombie
// is left.
RUNNING::~RUNNING() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        finish();
    }
}

void RUNNING::give(const std::string& input) {
    if (in_ >= 0 && ::write(in_, input.data(), input.size()) < 0) close_input();
}

void RUNNING::close_input() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
}

// Waits once and takes at most one piece from each stream; a negative timeout waits without limit.
void RUNNING::read_some(int timeout_ms) {
    pollfd fds[2];
    int n = 0;
    if (out_ >= 0) fds[n++] = {out_, POLLIN, 0};
    if (err_ >= 0) fds[n++] = {err_, POLLIN, 0};
    if (n == 0 || ::poll(fds, static_cast<nfds_t>(n), timeout_ms) <= 0) return;
    for (int i = 0; i < n; i++)
        if (fds[i].revents) read_output(fds[i].fd, out_, err_, result_);
}

// Searches everything collected so far, so text that came earlier counts at once and text split
// over two reads is still found.
bool RUNNING::wait_for(const std::string& text, int timeout_ms) {
    auto until = CLOCK::now() + std::chrono::milliseconds(timeout_ms);
    while (result_.out.find(text) == std::string::npos &&
           result_.err.find(text) == std::string::npos) {
        // Computed anew each round, so that steady output without the text cannot stretch the
        // limit. Less than a millisecond left rounds to 0 and gives up.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - CLOCK::now());
        if (left.count() <= 0 || (out_ < 0 && err_ < 0)) return false;
        read_some(static_cast<int>(left.count()));
    }
    return true;
}

// The input is closed first because many programs run until its end. There is no time limit here.
RUN_RESULT RUNNING::finish() {
    close_input();
    while (out_ >= 0 || err_ >= 0) read_some(-1);
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
    // The pid is reaped and may be reused, so the destructor must not signal it.
    pid_ = -1;
    result_.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result_;
}
