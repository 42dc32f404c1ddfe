// The small news directory that the batch targets store into: "junk" and
// five of the demo articles' groups (two of them with numbers that do not
// start at 0), every file empty.
#pragma once

// Writes the active file, the groups' empty text and index files and an
// empty history.
void make_batch_news();
