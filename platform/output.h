// The program's standard output and standard error.
#pragma once

void out_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void err_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void out_flush();

// The system's text for an error number.
const char* plat_strerror(int err);
