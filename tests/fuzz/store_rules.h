// The rules every group of a newsbase keeps, checked on the files as they
// are on disk: after a complete run and after a stop alike.
#pragma once

// For every group of the active file: hi_num >= lo_num; the index holds
// whole lines of at most INDEX_LINE_MAX bytes, hi_num - lo_num of them,
// numbered from lo_num + 1 without a gap; the first offset is 0 (the
// harness starts from empty files) and each article, read from its offset
// line by line, ends with its separator line exactly where the next one
// begins. Aborts with the group and the rule when one is broken.
void check_store_rules();
