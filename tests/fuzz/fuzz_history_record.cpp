// The history record: whatever a reader takes from a line, the writer makes
// a record that a reader takes back the same, ending in one line feed.
#include "newsstore/newsstore.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    HISTORY_RECORD parsed = parse_history_record(line);
    std::vector<HISTORY_PLACE> places;
    for (HISTORY_PLACE place; next_history_place(&parsed, &place);) places.push_back(place);
    if (parsed.msg_id.empty() && (parsed.stamp != 0 || !places.empty())) std::abort();
    if (parsed.msg_id.empty()) return 0;
    std::string written = format_history_record(parsed.msg_id, parsed.stamp, places);
    if (written.empty() || written.back() != '\n' || written.find('\n') != written.size() - 1)
        std::abort();
    HISTORY_RECORD again = parse_history_record(written);
    if (again.msg_id != parsed.msg_id || again.stamp != parsed.stamp) std::abort();
    for (const HISTORY_PLACE& place : places) {
        HISTORY_PLACE read;
        if (!next_history_place(&again, &read) || read.group != place.group ||
            read.number != place.number)
            std::abort();
    }
    HISTORY_PLACE extra;
    if (next_history_place(&again, &extra)) std::abort();
    return 0;
}
