// Inside the news store: finishing a rewrite from its record.
#pragma once

#include "newsstore/newsstore.h"

// Steps 2 to 4 of commit_group_rewrite for a record that a stopped program
// left: only the renames whose new file is still there are made. False
// (errno set) when a step failed.
bool finish_rewrite(ACTIVE* group, const REWRITE_RECORD& r);
