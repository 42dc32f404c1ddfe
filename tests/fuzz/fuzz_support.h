// What every fuzz target shares: one temporary news directory for the
// process, the input written into one of its files, and a guard that turns
// the library's fatal stops into a return to the harness.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The news directory (made on first use, with the environment pointing at it).
const std::string& fuzz_news_dir();
// The directory that holds it, the rc files and the work files; the
// programs' files "in the current directory" go there too (fuzz_enter_root).
std::string fuzz_root();
void fuzz_enter_root();

// Writes the bytes to a file below the news directory.
void fuzz_write(const std::string& name, const uint8_t* data, size_t size);
void fuzz_write(const std::string& name, const std::string& text);
// Writes the bytes to a file given by its host path.
void fuzz_write_path(const std::string& path, const uint8_t* data, size_t size);
void fuzz_write_path(const std::string& path, const std::string& text);
// A whole file by its host path; empty when it is missing.
std::string fuzz_read_path(const std::string& path);

// Runs fn; a fatal stop inside it returns here (the stop unwinds fn's
// frames, so what they own is freed). Returns false when it stopped.
bool fuzz_guarded(void (*fn)());
// The exit code of the last stop that fuzz_guarded caught.
int fuzz_stop_code();

// Loads the settings from the standard rc files of the news directory.
void fuzz_load_settings();

// Closes and frees whatever the library holds.
void fuzz_reset();

// Reports a broken rule on standard error and aborts.
[[noreturn]] void fuzz_fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
