/*
 * Checks a news directory against the rules that tie text, index and active file together, and
 * reads the indexed articles back for comparison. store_rule_violations takes the groups from
 * active_groups and runs one GROUP_CHECK over each, which walks the index lines in order and
 * carries the last offset and the expected next start from line to line. Breaches are collected as
 * text, so that one run reports as many as it can. indexed_articles follows the same offsets but
 * judges nothing.
 */
#include "store_rules.h"

#include "files.h"
#include "group_paths.h"
#include "newsstore/newsstore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

namespace {

constexpr char SEPARATOR_LINE[] = "@@@@END\n";
// Leaves out the terminating zero: eight bytes, line feed included.
constexpr size_t SEPARATOR_LINE_LEN = sizeof SEPARATOR_LINE - 1;

bool same_nocase(const std::string& text, size_t at, const std::string& key) {
    // The length is checked first, so a key that would run past the end of the text simply does
    // not match.
    return text.size() >= at + key.size() &&
           text_compare_nocase_n(text.c_str() + at, key.c_str(), key.size()) == 0;
}

// The lines of a file, each with its line feed; the last one without, when
// the file does not end in one.
std::vector<std::string> lines_of(const std::string& text) {
    // "a\nb" gives "a\n" and "b", and an empty text gives no lines. No line is ever empty, which
    // lets callers use its first and last character unchecked.
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// Where the first line at or after from that begins with the separator
// (letter case not counting, as the rebuild and the expiry take it)
// starts; npos when there is none.
size_t separator_from(const std::string& text, size_t from) {
    // The position given is itself tested as a line start; after that the search goes from line
    // feed to line feed.
    for (size_t at = from; at < text.size();) {
        if (same_nocase(text, at, ARTICLE_SEPARATOR)) return at;
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return std::string::npos;
}

bool is_article_start(const std::string& text, size_t offset) {
    // An offset of 100 needs the exact separator line in bytes 92 to 99.
    return offset == 0 ||
           (offset >= SEPARATOR_LINE_LEN &&
            text.compare(offset - SEPARATOR_LINE_LEN, SEPARATOR_LINE_LEN, SEPARATOR_LINE) == 0);
}

// Whether the subject of an index line is the one of a "Subject:" line of
// the article's head, up to its first empty line (it may be cut); an
// article without one may have any.
bool subject_fits(const std::string& article, const char* index_subject) {
    // The index subject may carry its line end, which is taken off before comparing.
    std::string subject(index_subject, std::strcspn(index_subject, "\n"));
    bool any = false;
    for (size_t at = 0; at < article.size() && article[at] != '\n';) {
        if (same_nocase(article, at, "Subject:")) {
            any = true;
            size_t value = article.find_first_not_of(' ', at + 8);
            // Compares only as many characters as the index holds, so a cut "Re: lo" fits "Re:
            // long". A mismatch does not end the search, since a later Subject line may fit.
            if (value != std::string::npos && article.compare(value, subject.size(), subject) == 0)
                return true;
            if (subject.empty()) return true;
        }
        size_t nl = article.find('\n', at);
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return !any;
}

// Holds references to the caller's group, text and breach list, so it must not outlive them.
struct GROUP_CHECK {
    const GROUP_ENTRY& g;
    const std::string& text;
    unsigned rules;
    std::vector<std::string>& out;
    size_t expected_start = 0; // where the next article begins when the text is whole
    // Below any valid offset, so that a first article at offset 0 counts as ascending.
    long last_offset = -1;

    void breach(const std::string& what) { out.push_back(what); }

    // One counted line: article number n.
    void counted_line(const std::string& line, int32_t n) {
        std::string where = "index line " + std::to_string(n - g.lo);
        // Stops here because the fields of a cut line cannot be relied on; a line that is merely
        // too long is still parsed.
        if (line.back() != '\n') return breach(where + " is cut off");
        if (line.size() > static_cast<size_t>(INDEX_LINE_MAX))
            breach(where + " is " + std::to_string(line.size()) + " bytes long");
        INDEX_LINE entry = parse_index_line(line.c_str());
        if (entry.number != n)
            breach(where + " is numbered " + std::to_string(entry.number) + " where " +
                   std::to_string(n) + " belongs");
        article_at(entry, n, where);
    }

    void article_at(const INDEX_LINE& entry, int32_t n, const std::string& where) {
        long offset = entry.offset;
        std::string at = where + ": offset " + std::to_string(offset);
        if (offset <= last_offset) breach(at + " is not behind the article before");
        last_offset = offset;
        // Nothing below can look into the text without a position inside it, so this check has to
        // come first.
        if (offset < 0 || static_cast<size_t>(offset) >= text.size())
            return breach(at + " lies beyond the text file");
        if (!is_article_start(text, static_cast<size_t>(offset)))
            breach(at + " is not the start of an article");
        // Found loosely, as the programs take it, and then compared exactly: a line accepted as
        // the end that differs from the real separator line, in letter case for example, is a
        // breach of its own.
        size_t end = separator_from(text, static_cast<size_t>(offset));
        if (end == std::string::npos) return breach(at + ": the article has no separator line");
        if (text.compare(end, SEPARATOR_LINE_LEN, SEPARATOR_LINE) != 0)
            breach(at + ": the article ends at a line that is no separator");
        std::string article =
            text.substr(static_cast<size_t>(offset), end - static_cast<size_t>(offset));
        if (!subject_fits(article, entry.subject))
            breach(at + ": the subject is not the article's (" + std::to_string(n) + ")");
        if (rules & RULES_WHOLE_TEXT) {
            if (static_cast<size_t>(offset) != expected_start)
                breach(at + ": text not indexed before it, from " + std::to_string(expected_start));
            // With a separator at 120 the next article must begin at 128. The early returns above
            // skip this step, so one broken article can also cause a breach at the next.
            expected_start = end + SEPARATOR_LINE_LEN;
        }
    }

    // A line behind the counted ones.
    void uncounted_line(const std::string& line, size_t k, bool last) {
        std::string where = "index line " + std::to_string(k + 1);
        if (!(rules & RULES_UNCOUNTED_TAIL)) return breach(where + " lies beyond hi_num");
        // A writer stopped in mid-line may leave part of a number, so the last line is not parsed
        // when it is cut.
        if (line.back() != '\n' && last) return;
        // With hi 12, a leftover line numbered 13 passes, while one numbered 12 would repeat a
        // counted article.
        if (parse_index_line(line.c_str()).number <= g.hi)
            breach(where + " lies beyond hi_num and is numbered within it");
    }

    void run(const std::string& index) {
        std::vector<std::string> lines = lines_of(index);
        // Widened before subtracting. Equal numbers mean an empty group, where every index line is
        // an uncounted one.
        long count = static_cast<long>(g.hi) - g.lo;
        if (count < 0) return breach("hi_num is below lo_num");
        if (static_cast<long>(lines.size()) < count)
            breach("the index has " + std::to_string(lines.size()) + " lines for " +
                   std::to_string(count) + " articles");
        for (size_t k = 0; k < lines.size(); k++) {
            // Position alone decides which lines count: the first hi - lo lines should carry lo +
            // 1, lo + 2 and so on, whatever number they show.
            if (static_cast<long>(k) < count)
                counted_line(lines[k], g.lo + 1 + static_cast<int32_t>(k));
            else
                uncounted_line(lines[k], k, k + 1 == lines.size());
        }
        // Finds text that no index line reaches; in an empty group that is any text at all.
        if ((rules & RULES_WHOLE_TEXT) && expected_start != text.size())
            breach(std::to_string(text.size() - expected_start) +
                   " bytes of text behind the last indexed article");
    }
};

} // namespace

std::vector<GROUP_ENTRY> active_groups(const std::string& news_dir) {
    std::vector<GROUP_ENTRY> groups;
    for (const std::string& line : lines_of(read_file(news_dir + "/active"))) {
        // Ctrl-Z is the old DOS end-of-file mark, so whatever follows it is ignored.
        if (line[0] == '\x1a') break;
        std::istringstream in(line);
        GROUP_ENTRY g;
        if (in >> g.group >> g.file >> g.lo >> g.hi) groups.push_back(g);
    }
    return groups;
}

STORE_VIOLATIONS store_rule_violations(const std::string& news_dir, unsigned rules) {
    STORE_VIOLATIONS all;
    for (const GROUP_ENTRY& g : active_groups(news_dir)) {
        std::vector<std::string> found;
        std::string path = group_text_file(news_dir, g.file);
        std::string index = group_index_file(news_dir, g.file);
        if (!file_exists(path)) found.push_back("no text file " + path);
        if (!file_exists(index)) found.push_back("no index file " + index);
        // The contents are checked only when both files exist; otherwise the missing file is the
        // whole report.
        if (found.empty()) {
            std::string text = read_file(path);
            GROUP_CHECK{g, text, rules, found}.run(read_file(index));
        }
        if (!found.empty()) all[g.group] = found;
    }
    return all;
}

std::string describe(const STORE_VIOLATIONS& violations) {
    std::string text;
    for (const auto& [group, breaches] : violations)
        for (const std::string& b : breaches) text += group + ": " + b + "\n";
    return text;
}

std::vector<STORED_ARTICLE> indexed_articles(const std::string& news_dir, const GROUP_ENTRY& g) {
    std::string text = read_file(group_text_file(news_dir, g.file));
    std::vector<std::string> lines = lines_of(read_file(group_index_file(news_dir, g.file)));
    std::vector<STORED_ARTICLE> arts;
    // Stops at whichever ends first, the index or the count from the active file, so a short index
    // gives fewer articles instead of an error.
    for (size_t k = 0; k < lines.size() && static_cast<long>(k) < static_cast<long>(g.hi) - g.lo;
         k++) {
        INDEX_LINE entry = parse_index_line(lines[k].c_str());
        STORED_ARTICLE a;
        a.number = entry.number;
        a.offset = entry.offset;
        a.stamp = entry.stamp;
        a.subject = entry.subject;
        // A negative offset becomes a huge unsigned value and is held to the end of the text like
        // one that is too large. The article is then empty, where substr would otherwise throw.
        size_t from = static_cast<size_t>(entry.offset) < text.size() ? entry.offset : text.size();
        size_t end = separator_from(text, from);
        // the separator adds a line feed behind the article's last line end
        if (end != std::string::npos && end > from) end--;
        // Without a separator the article runs to the end of the file.
        a.text = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        a.message_id = header_value(a.text, "Message-ID:");
        arts.push_back(a);
    }
    return arts;
}

std::string header_value(const std::string& article, const std::string& key) {
    size_t header_end = article.find("\n\n");
    // The header ends at the first empty line. When there is none, npos is the largest size_t and
    // the whole text is searched.
    for (size_t at = 0; at < article.size() && at <= header_end;) {
        if (same_nocase(article, at, key)) {
            size_t start = article.find_first_not_of(" \t", at + key.size());
            size_t end = article.find('\n', at);
            // Only the line itself counts; a continuation line below it is not joined on.
            if (start == std::string::npos || start > end) return "";
            std::string value = article.substr(start, end - start);
            // For a blank value find_last_not_of gives npos, and adding 1 wraps to 0, which yields
            // an empty string.
            return value.substr(0, value.find_last_not_of(" \t\r") + 1);
        }
        size_t nl = article.find('\n', at);
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return "";
}

std::vector<std::string> filed_groups(const std::string& article,
                                      const std::vector<GROUP_ENTRY>& groups) {
    std::set<std::string> known;
    for (const GROUP_ENTRY& g : groups) known.insert(g.group);
    std::vector<std::string> names;
    std::istringstream in(header_value(article, "Newsgroups:"));
    // With both groups known, "comp.lang.c, sci.space,comp.lang.c" gives comp.lang.c and
    // sci.space: blanks before a name are dropped, and a repeat is not filed twice.
    for (std::string name; std::getline(in, name, ',');) {
        name.erase(0, name.find_first_not_of(' '));
        if (known.count(name) && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    // Covers a missing Newsgroups line as well as one that names only unknown groups; junk is
    // given whether or not the active file lists it.
    if (names.empty()) names.push_back("junk");
    return names;
}
