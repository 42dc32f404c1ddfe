// The program environment.
#pragma once

// Returns the value of an environment variable, or nullptr when it is not set.
const char* plat_getenv(const char* name);

// The running process's number.
int plat_process_id();
