// karto's look at a group's index left by a stopped run: whatever the
// index holds, what is cut off is only its end, and only whole lines
// numbered above hi_num and a torn last line; what stays ends with a whole
// line numbered up to hi_num.
//
// The input's first 4 bytes give hi_num (up to 8 digits), the rest is the
// index file.
#include "fuzz_support.h"

#include "karto/karto.h"

#include <cstring>
#include <string>

namespace {

ACTIVE group;
std::string index_path;

void look_at_index() {
    cut_uncounted_lines(&group, index_path.c_str());
}

int32_t number_of(const std::string& line) {
    char text[INDEX_LINE_MAX + 1];
    copy_text(text, line.c_str(), sizeof text);
    return parse_index_line(text).number;
}

void check_cut(const std::string& before, const std::string& after) {
    if (before.compare(0, after.size(), after) != 0 || after.size() > before.size())
        fuzz_fail("the index is no longer a piece of what it was");
    if (after.size() == before.size()) return;
    if (!after.empty() && after.back() != '\n') fuzz_fail("the cut index ends inside a line");
    if (!after.empty()) {
        size_t start = after.find_last_of('\n', after.size() - 2);
        start = start == std::string::npos ? 0 : start + 1;
        if (number_of(after.substr(start)) > group.hi_num) fuzz_fail("a line above hi_num stayed");
    }
    for (size_t at = after.size(); at < before.size();) {
        size_t nl = before.find('\n', at);
        if (nl == std::string::npos) break; // the torn last line
        if (number_of(before.substr(at, nl + 1 - at)) <= group.hi_num)
            fuzz_fail("a line up to hi_num was cut off");
        at = nl + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_load_settings();
    index_path = fuzz_news_dir() + "/newsbase/group.IDX";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t hi;
    std::memcpy(&hi, data, sizeof hi);
    group = ACTIVE{};
    copy_text(group.group, "fuzz.group", sizeof group.group);
    group.hi_num = static_cast<int32_t>(hi % 100000000);
    fuzz_write_path(index_path, data + 4, size - 4);
    if (!fuzz_guarded(look_at_index)) fuzz_fail("looking at the index stopped the run");
    check_cut(std::string(reinterpret_cast<const char*>(data + 4), size - 4),
              fuzz_read_path(index_path));
    return 0;
}
