// The recovery step of the news store, run from a test on a whole news
// directory as the next program that touches each group runs it.
#pragma once

#include "newsdir.h"

#include <string>

// Takes the newsbase lock and runs the recovery step on every group of the
// active file, in this process; gives what it did, a line per group that
// needed it ("comp.lang.c: rewrite finished, 40 index bytes cut, 0 text
// bytes cut"). Leaves the library's state empty.
std::string recover_every_group(const NewsDir& news);
