/*
 * Returns to the caller at once without touching the group.
 */
#include "reader/reader.h"
void read_group(ACTIVE*) {}
