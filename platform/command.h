// Running outside commands: each by its argument vector, looked up on PATH,
// never through a shell, so no character of an argument can act as shell
// syntax; the program waits for it.
#pragma once

#include <string>
#include <vector>

// Runs the command and waits for it. stdin_dos_path, when given, is opened
// as the command's standard input. Returns the command's exit code, 128 +
// the signal when it was killed, 127 when it could not be started (not
// found), and -1 when no process could be made or the input not opened.
int plat_run(const std::vector<std::string>& argv, const char* stdin_dos_path = nullptr);

// Runs a helper whose work is of no use once the program is gone (a
// decompressor writing a work file that the next run makes again): as
// plat_run without input or command hooks, but the helper is killed when
// the program dies, however it dies, so that it never writes into the
// files of the run after.
int plat_run_tied(const std::vector<std::string>& argv);

// plat_run_tied in two halves, for a helper that works while the program
// goes on: plat_start_tied starts it and gives its process id (-1 when no
// process could be made); plat_wait_tied waits for it and gives what
// plat_run_tied would have given.
int plat_start_tied(const std::vector<std::string>& argv);
int plat_wait_tied(int pid);

// How a command that needs no terminal went: its result as plat_run gives
// it, and what it wrote to its standard output and error (the first
// COMMAND_SAID_MAX bytes), which never reach the screen.
inline constexpr size_t COMMAND_SAID_MAX = 4096;
struct COMMAND_RESULT {
    int code;
    std::string said;
};

// Runs the command as plat_run does, but with its standard output and
// error kept in the result and without handing it the terminal (the
// command hooks are not called). A command that cannot be started says so
// itself: "<name>: <reason>".
COMMAND_RESULT plat_run_captured(const std::vector<std::string>& argv,
                                 const char* stdin_dos_path = nullptr);

// One line that tells why a command failed: the first line it wrote when
// it wrote any, else how it ended ("uux ended with exit code 3", "... was
// stopped by signal 9", "... could not be started"). Empty when it
// exited 0.
std::string command_failure(const std::string& name, const COMMAND_RESULT& result);

// Splits a command line into words at blanks and tabs; a run in double
// quotes is one word (without the quotes).
std::vector<std::string> split_command_words(const std::string& line);

// Calls made around every command, for a program that owns the terminal
// (it hands the terminal to the command and takes it back afterwards).
void plat_set_command_hooks(void (*before)(), void (*after)());
