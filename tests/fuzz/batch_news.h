// The small news directory that the batch targets store into: "junk" and
// five of the demo articles' groups (two of them with numbers that do not
// start at 0), every file empty.
#pragma once

#include <cstddef>

// Writes the active file, the groups' empty text and index files and an
// empty history; without "junk" when with_junk is false.
void make_batch_news(bool with_junk);

// Whether an input's news directory has "junk": not for one input in four
// (by its size), so that the stops for a missing "junk" are met as well.
bool junk_for(size_t input_size);

// Sets $WRENFELD_FAULTS for an input: for one input in four (by its size)
// the writes to the group files, to "$$item" or to the history (in turn)
// fail once some thousand bytes went to them (how many also by its size),
// so that the stops of a full disk are met at any append; for the others no
// fault. The active file's lines are rewritten in place, which a full disk
// lets through. Each setting is new, so its counts start at 0.
void set_faults_for(size_t input_size);
