// grpheal: rebuilds one newsgroup's index from its text file and sets the
// group's high number to the last article found.
#pragma once

#include "newsstore/newsstore.h"
#include "platform/file.h"

#include <cstddef>
#include <cstdint>

namespace grpheal {

// The size of each of the two buffers heal_group reads and writes through.
inline constexpr size_t BUFFER_SIZE = 16384;

// The index of the group's text: one line per article that ends with a
// separator line, numbered from lo_num + 1, with the article's own subject.
// Gives the number the next article would get; *failed: a line could not
// be written.
int32_t write_new_index(PFILE* text, PFILE* index, const ACTIVE* group, int32_t stamp,
                        bool* failed);

// Rebuilds the group's index through the two buffers (BUFFER_SIZE bytes
// each), in hand of the newsbase lock, which the caller holds: 0 when the
// new index counts, 1 when the old one stays.
int heal_group(ACTIVE* group, char* text_buffer, char* index_buffer);

} // namespace grpheal
