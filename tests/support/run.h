// Running the built programs from tests.
#pragma once

#include <map>
#include <string>
#include <vector>

struct RUN_RESULT {
    int code = -1; // exit code, or 128 + signal
    std::string out;
    std::string err;
};

// Runs a program of build/bin (or any program, given with a slash) with
// the arguments, the current environment changed by env (an empty value
// removes a variable), standard input from input, in the directory cwd
// (the current one when empty).
RUN_RESULT run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env = {},
                       const std::string& input = "", const std::string& cwd = "");

// run_program that kills the program (SIGKILL) once it has run for the
// microseconds given, when it has not ended by then (a stop from outside
// at a moment the test does not choose exactly). Negative: no limit.
RUN_RESULT run_until(long microseconds, const std::string& program,
                     const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env = {},
                     const std::string& input = "", const std::string& cwd = "");

// The path of a built program.
std::string bin_path(const std::string& program);

// A program started without waiting for it: its standard input stays open
// for what the test gives it, its output is read as it comes.
class RUNNING {
  public:
    RUNNING(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& env = {}, const std::string& cwd = "");
    ~RUNNING();
    RUNNING(const RUNNING&) = delete;
    RUNNING& operator=(const RUNNING&) = delete;

    void give(const std::string& input); // to its standard input
    void close_input();
    // Waits (up to timeout_ms) until its standard output or error shows
    // text; false when it did not.
    bool wait_for(const std::string& text, int timeout_ms = 10000);
    // Closes its input and waits for its end.
    RUN_RESULT finish();

  private:
    void read_some(int timeout_ms);
    int pid_ = -1, in_ = -1, out_ = -1, err_ = -1;
    RUN_RESULT result_;
};
