// The table that finds a group of the active list by name, built by
// load_active_file and emptied by close_active_file.
#pragma once

#include "newsstore/newsstore.h"

// Makes the table over the list from first on: the first group of each
// name, letter case ignored.
void build_group_table(ACTIVE* first);
void clear_group_table();
