// The one place where every program stops on a fatal failure.
//
// A program registers what must happen before its fatal message appears
// (restore the terminal, save the user's read marks). Hooks run once, the
// last registered first; a hook that itself stops fatally does not run
// again.
#pragma once

using fatal_hook = void (*)();

void at_fatal(fatal_hook hook);
void forget_fatal(fatal_hook hook);

// Runs the registered hooks (each at most once).
void run_fatal_hooks();

// Runs the hooks, writes the formatted message to standard error and ends
// the program with the exit code.
[[noreturn]] void fatal_exit(int code, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Runs the hooks and ends the program with the exit code; the caller has
// already written its message.
[[noreturn]] void fatal_quit(int code);

// For harnesses that run library code over and over in one process (the
// fuzz targets): instead of ending the program, a fatal stop calls this
// handler, which must not return (it jumps back to the harness).
using fatal_exit_handler = void (*)(int code);
void set_fatal_exit_handler(fatal_exit_handler handler);
