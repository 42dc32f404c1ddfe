// One key from the user without echo, for the programs that ask their
// questions on a plain terminal rather than on the full-screen console.
#pragma once

// Makes what was written to standard output visible, then reads one key.
// From a terminal the key is read as it is pressed, without echo and
// without waiting for a line end; the bytes of one key sequence (an arrow
// key's escape sequence) count as one key, its first byte being returned.
// From a pipe or a file it is the next byte of standard input. Returns the
// byte (0-255), or -1 at the end of the input.
int plat_read_key();
