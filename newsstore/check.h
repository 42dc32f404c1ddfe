// Checking a group's store files against its numbers in the active file,
// by the rules every reader relies on: the index holds hi_num - lo_num
// whole lines of at most INDEX_LINE_MAX bytes, line k numbered lo_num + k,
// each with the offset of an article of the text file (offset 0 or right
// behind a separator line) that ends with a separator line, the offsets
// in ascending order. Lines beyond the counted ones that are numbered
// above hi_num, and text behind the last counted article, are what a
// stopped writer leaves and no reader takes; they pass.
#pragma once

#include "newsstore/newsstore.h"

#include <string>
#include <vector>

struct GROUP_FILES_CHECK {
    std::string text_path, index_path; // the files checked (host paths)
    int text_err = 0;                  // 0, or why the text file cannot be read
    int index_err = 0;                 // the same for the index file
    // How the index disagrees with the numbers and the text, one text
    // each ("index line 3 is numbered 7 where 3 belongs"); the first
    // disagreement of a kind ends the search for more of it.
    std::vector<std::string> breaches;
};

// Checks the group's files; changes nothing.
GROUP_FILES_CHECK check_group_files(const ACTIVE* group);
