// What the batch targets share: a small news directory of "junk" and five
// of the demo articles' groups (two of them with numbers that do not start
// at 0), every file empty, made afresh for each input; the faults an input
// meets; and the store rules checked afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

// One input: the news directory made afresh (without "junk" for one input
// in four, by its size), the input written as the decompressed batch
// (temp_name), store run under the input's faults (set_faults_for), then
// close_up (once more when it stops: closing a history whose write failed
// reports the failure again), the library's state reset and the store rules
// checked, whether store ended or stopped.
void run_batch_input(const uint8_t* data, size_t size, void (*store)(), void (*close_up)());

// The faults an input meets: for one input in four (by its size) the disk
// is full once some thousand bytes were written (how many also by its size:
// fill@N, what makes a file longer fails), so that the stops of a full disk
// are met at any append; the others none.
void set_faults_for(size_t input_size);
