/*
 * Reads the active file, then compares each group's numbers, index and text with one another. The
 * index is checked first and yields the article offsets; the text is then walked separator by
 * separator, and each computed end must be the next offset. Nothing is repaired or returned: the
 * first mismatch aborts through fuzz_fail.
 */
#include "store_rules.h"

#include "fuzz_support.h"
#include "newsstore/newsstore.h"
#include "tests/support/group_paths.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The group's articles carry the numbers lo + 1 to hi, so hi equal to lo means an empty group.
struct GROUP_FILES {
    std::string group, gp_file;
    long lo = 0, hi = 0;
};

std::vector<GROUP_FILES> active_groups() {
    std::vector<GROUP_FILES> groups;
    std::istringstream active(fuzz_read_path(fuzz_news_dir() + "/active"));
    std::string line;
    while (std::getline(active, line)) {
        std::istringstream words(line);
        GROUP_FILES g;
        std::string lo, hi;
        // A line with fewer than four words is skipped and so its group is not checked.
        if (words >> g.group >> g.gp_file >> lo >> hi) {
            g.lo = std::atol(lo.c_str());
            g.hi = std::atol(hi.c_str());
            groups.push_back(g);
        }
    }
    return groups;
}

// Whether the line at start reads as a separator to any of the programs
// (some take it in any letter case).
bool separator_at(const std::string& text, size_t start) {
    // Callers pass a start below text.size(), so the unsigned subtraction cannot wrap.
    if (text.size() - start < 7) return false;
    for (size_t i = 0; i < 7; i++) {
        char c = text[start + i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != ARTICLE_SEPARATOR[i]) return false;
    }
    return true;
}

// Where the article that begins at offset ends: behind its first separator
// line, which must be the separator itself; npos when it has none.
size_t article_end(const std::string& text, size_t offset) {
    // For "a\n@@@@END\n" from offset 0 the line at 2 is the separator and the result is 10, the
    // offset just behind it.
    for (size_t line = offset; line < text.size();) {
        size_t nl = text.find('\n', line);
        size_t next = nl == std::string::npos ? text.size() : nl + 1;
        if (separator_at(text, line)) {
            // A line that merely resembles the separator, such as "@@@@end\n" or one without its
            // newline, counts as a broken article and is not passed over as body text.
            if (text.compare(line, next - line, "@@@@END\n") != 0) return std::string::npos;
            return next;
        }
        line = next;
    }
    return std::string::npos;
}

std::vector<long> index_offsets(const GROUP_FILES& g, const std::string& index) {
    if (!index.empty() && index.back() != '\n')
        fuzz_fail("%s: torn last index line", g.group.c_str());
    std::vector<long> offsets;
    for (size_t start = 0; start < index.size();) {
        // The check above guarantees a newline here; without it npos + 1 would be 0 and the loop
        // would start over.
        size_t end = index.find('\n', start) + 1;
        std::string line = index.substr(start, end - start);
        if (line.size() > static_cast<size_t>(INDEX_LINE_MAX))
            fuzz_fail("%s: index line of %zu bytes", g.group.c_str(), line.size());
        // Must come before the parsing, which gets a C string and would not see what follows a
        // zero byte.
        if (std::memchr(line.data(), 0, line.size()))
            fuzz_fail("%s: index line with a zero byte", g.group.c_str());
        INDEX_LINE parsed = parse_index_line(line.c_str());
        // With lo 41 the first line must be numbered 42 and the second 43.
        long expected = g.lo + 1 + static_cast<long>(offsets.size());
        if (parsed.number != expected)
            fuzz_fail("%s: index line numbered %ld where %ld belongs", g.group.c_str(),
                      static_cast<long>(parsed.number), expected);
        offsets.push_back(parsed.offset);
        start = end;
    }
    return offsets;
}

void check_group(const GROUP_FILES& g) {
    std::string text = fuzz_read_path(group_text_file(fuzz_news_dir(), g.gp_file));
    std::vector<long> offsets =
        index_offsets(g, fuzz_read_path(group_index_file(fuzz_news_dir(), g.gp_file)));
    if (g.hi < g.lo) fuzz_fail("%s: hi_num %ld below lo_num %ld", g.group.c_str(), g.hi, g.lo);
    if (static_cast<long>(offsets.size()) != g.hi - g.lo)
        fuzz_fail("%s: %zu index lines for %ld articles", g.group.c_str(), offsets.size(),
                  g.hi - g.lo);
    // Carries the end of one article over as the required offset of the next, starting at 0. Bytes
    // behind the last indexed article are not looked at.
    size_t expected = 0;
    for (size_t k = 0; k < offsets.size(); k++) {
        if (offsets[k] != static_cast<long>(expected))
            fuzz_fail("%s: article %ld at offset %ld, the one before ends at %zu", g.group.c_str(),
                      g.lo + 1 + static_cast<long>(k), offsets[k], expected);
        expected = article_end(text, expected);
        if (expected == std::string::npos)
            fuzz_fail("%s: article %ld has no separator line", g.group.c_str(),
                      g.lo + 1 + static_cast<long>(k));
    }
}

} // namespace

void check_store_rules() {
    for (const GROUP_FILES& g : active_groups()) check_group(g);
}
