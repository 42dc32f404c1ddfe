// The program's standard output and standard error.
#pragma once

#include <string>

void out_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void err_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void out_flush();

// The system's text for an error number.
const char* plat_strerror(int err);

// A text in the PC character set (code page 437, as the programs' banners
// carry it) as the user's terminal shows it: in UTF-8 when the locale
// names UTF-8 (LC_ALL, LC_CTYPE or LANG, the first one set), else as it is.
std::string plat_pc_text(const char* cp437_text);
