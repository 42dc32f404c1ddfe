// Running outside commands. A command is an argument vector looked up on
// PATH and run without a shell, so no character of an argument can act as
// shell syntax; the program waits for it.
#pragma once

#include <string>
#include <vector>

// Runs the command and waits for it. stdin_dos_path, when given, is opened
// as the command's standard input. Returns the command's exit code, 128 +
// the signal when it was killed, 127 when it could not be started (not
// found), and -1 when no process could be made or the input not opened.
int plat_run(const std::vector<std::string>& argv, const char* stdin_dos_path = nullptr);

// Splits a command line into words at blanks and tabs; a run in double
// quotes is one word (without the quotes).
std::vector<std::string> split_command_words(const std::string& line);

// Calls made around every command, for a program that owns the terminal
// (it hands the terminal to the command and takes it back afterwards).
void plat_set_command_hooks(void (*before)(), void (*after)());
