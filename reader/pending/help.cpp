/*
 * Both calls return 0 at once and show nothing.
 */
#include "reader/reader.h"
int show_help(int16_t) { return 0; }
int show_user_values() { return 0; }
