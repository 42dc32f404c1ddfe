/*
 * Returns at once, leaving the group it is given unchanged.
 */
#include "reader/reader.h"
void make_read_room(ACTIVE*) {}
