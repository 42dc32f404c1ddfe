// What every fuzz target shares: one temporary news directory for the
// process, the input written into one of its files, and a guard that turns
// the library's fatal stops into a return to the harness.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The news directory (made on first use, with the environment pointing at it).
const std::string& fuzz_news_dir();

// Writes the bytes to a file below the news directory.
void fuzz_write(const std::string& name, const uint8_t* data, size_t size);
void fuzz_write(const std::string& name, const std::string& text);

// Runs fn; a fatal stop inside it returns here. Returns false when it stopped.
bool fuzz_guarded(void (*fn)());

// Loads the settings from the standard rc files of the news directory.
void fuzz_load_settings();

// Closes and frees whatever the library holds.
void fuzz_reset();
