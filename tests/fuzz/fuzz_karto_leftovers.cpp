// What karto takes off before it appends to files that a stopped run left
// behind: a group's uncounted index lines and text (cut_uncounted_lines,
// cut_uncounted_text, at a group's first opening) and a history record cut
// off at the end (open_hist_file). Whatever the files hold:
// - each file keeps a piece from its start;
// - the index loses only whole lines numbered above hi_num and a torn last
//   line, and what stays ends with a whole line numbered up to hi_num;
// - the text keeps every article that an index line reaches (in an index
//   in ascending order, as every writer makes it), and a cut text ends with
//   a separator line (one that begins with it, in any letter case);
// - the history loses only what follows its last line end.
//
// The input: hi_num and lo_num (4 bytes each, lo_num at most hi_num), the
// index's and the text's length (2 bytes each), the index, the text, and
// the rest as the history.
#include "fuzz_support.h"

#include "karto/karto.h"
#include "tests/support/group_paths.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

ACTIVE group;
std::string text_path, index_path;

void look_at_files() {
    cut_uncounted_lines(&group, index_path.c_str());
    cut_uncounted_text(&group, text_path.c_str(), index_path.c_str());
    open_hist_file();
    close_hist_file();
}

INDEX_LINE parsed(const std::string& line, char* text) {
    copy_text(text, line.c_str(), INDEX_LINE_MAX + 1);
    return parse_index_line(text);
}

void check_piece(const std::string& before, const std::string& after, const char* file) {
    if (after.size() > before.size() || before.compare(0, after.size(), after) != 0)
        fuzz_fail("the %s is no longer a piece of what it was", file);
}

void check_index(const std::string& before, const std::string& after) {
    check_piece(before, after, "index");
    if (after.size() == before.size()) return;
    char text[INDEX_LINE_MAX + 1];
    if (!after.empty()) {
        if (after.back() != '\n') fuzz_fail("the cut index ends inside a line");
        size_t start = after.find_last_of('\n', after.size() - 2);
        start = start == std::string::npos ? 0 : start + 1;
        if (parsed(after.substr(start), text).number > group.hi_num)
            fuzz_fail("a line above hi_num stayed");
    }
    for (size_t at = after.size(); at < before.size();) {
        size_t nl = before.find('\n', at);
        if (nl == std::string::npos) break; // the torn last line
        if (parsed(before.substr(at, nl + 1 - at), text).number <= group.hi_num)
            fuzz_fail("a line up to hi_num was cut off");
        at = nl + 1;
    }
}

// Where the article at offset ends in text: behind its separator line;
// npos when it has none.
size_t article_end(const std::string& text, size_t offset) {
    for (size_t line = offset; line < text.size();) {
        size_t nl = text.find('\n', line);
        size_t next = nl == std::string::npos ? text.size() : nl + 1;
        if (is_separator_line(text.substr(line, 7).c_str(), true)) return next;
        line = next;
    }
    return std::string::npos;
}

void check_text(const std::string& before, const std::string& after, const std::string& index) {
    check_piece(before, after, "text");
    if (after.size() == before.size()) return;
    if (!after.empty()) {
        size_t last =
            after.size() < 2 ? std::string::npos : after.find_last_of('\n', after.size() - 2);
        last = last == std::string::npos ? 0 : last + 1;
        if (after.back() != '\n' || !is_separator_line(after.substr(last, 7).c_str(), true))
            fuzz_fail("the cut text does not end with a separator line");
    }
    std::vector<long> offsets;
    char text[INDEX_LINE_MAX + 1];
    for (size_t at = 0, nl; (nl = index.find('\n', at)) != std::string::npos; at = nl + 1)
        offsets.push_back(parsed(index.substr(at, nl + 1 - at), text).offset);
    for (size_t k = 1; k < offsets.size(); k++)
        if (offsets[k] <= offsets[k - 1]) return; // no writer makes such an index
    for (long offset : offsets) {
        if (offset < 0 || static_cast<size_t>(offset) >= before.size()) continue;
        size_t end = article_end(before, static_cast<size_t>(offset));
        if (end != std::string::npos && end > after.size())
            fuzz_fail("the article at offset %ld was cut", offset);
    }
}

void check_history(const std::string& before, const std::string& after) {
    check_piece(before, after, "history");
    if (after.size() == before.size()) return;
    if (!after.empty() && after.back() != '\n') fuzz_fail("the cut history ends inside a record");
    if (before.find('\n', after.size()) != std::string::npos)
        fuzz_fail("a whole record was cut off");
}

uint32_t take(const uint8_t*& data, size_t n) {
    uint32_t v = 0;
    std::memcpy(&v, data, n);
    data += n;
    return v;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_load_settings();
    text_path = group_text_file(fuzz_news_dir(), "group");
    index_path = group_index_file(fuzz_news_dir(), "group");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12) return 0;
    const uint8_t* p = data;
    uint32_t hi = take(p, 4) % 100000000, lo = take(p, 4) % 100000000;
    size_t rest = size - 12, index_size = take(p, 2), text_size = take(p, 2);
    index_size = index_size < rest ? index_size : rest;
    text_size = text_size < rest - index_size ? text_size : rest - index_size;
    std::string index(reinterpret_cast<const char*>(p), index_size);
    std::string text(reinterpret_cast<const char*>(p) + index_size, text_size);
    std::string history(reinterpret_cast<const char*>(p) + index_size + text_size,
                        rest - index_size - text_size);
    group = ACTIVE{};
    copy_text(group.group, "fuzz.group", sizeof group.group);
    group.hi_num = static_cast<int32_t>(hi);
    group.lo_num = static_cast<int32_t>(lo < hi ? lo : hi);
    fuzz_write_path(index_path, index);
    fuzz_write_path(text_path, text);
    fuzz_write("history", history);
    if (!fuzz_guarded(look_at_files)) fuzz_fail("looking at the files stopped the run");
    std::string index_after = fuzz_read_path(index_path);
    check_index(index, index_after);
    check_text(text, fuzz_read_path(text_path), index_after);
    check_history(history, fuzz_read_path(fuzz_news_dir() + "/history"));
    return 0;
}
