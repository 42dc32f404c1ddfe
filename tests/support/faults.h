// Faults for the library code a test runs in its own process. The seam
// reads $WRENFELD_FAULTS once, so a test that changes it goes through here
// (programs started by run_program read their own environment).
#pragma once

// Sets $WRENFELD_FAULTS to faults (nullptr or "": none) and has the seam
// read it again, with fresh counts.
void set_faults(const char* faults);
