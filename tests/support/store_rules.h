// The rules that bind each group's text and index files to its numbers in
// the active file, checked on a whole news directory, and the articles a
// group's index reaches, for tests that stop the programs half-way or feed
// them broken files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GROUP_ENTRY {
    std::string group, file;
    int32_t lo = 0, hi = 0;
};

// The groups of the news directory's active file, in file order (up to a
// line that begins with Ctrl-Z); a line without its four fields is left out.
std::vector<GROUP_ENTRY> active_groups(const std::string& news_dir);

// Which rules store_rule_violations checks beyond the ones every reader
// relies on: the index holds exactly hi_num - lo_num whole lines of at
// most 254 bytes, line k numbered lo_num + k, each with the offset of the
// start of an article (offset 0 or right behind a separator line) that
// ends with a separator line and has the subject of its head, the offsets in
// ascending order.
//
// Index lines beyond hi_num pass, the last one perhaps cut off: a stopped
// writer leaves them, and no reader takes them.
inline constexpr unsigned RULES_UNCOUNTED_TAIL = 1u << 0;
// The text file holds the indexed articles back to back, from offset 0 up
// to its end, and nothing else.
inline constexpr unsigned RULES_WHOLE_TEXT = 1u << 1;

// The groups that break the rules, each with its breaches (one text
// each); a group that keeps them is not listed. A missing group file is a
// breach too.
using STORE_VIOLATIONS = std::map<std::string, std::vector<std::string>>;
STORE_VIOLATIONS store_rule_violations(const std::string& news_dir, unsigned rules = 0);

// The breaches as lines of text, "group: breach", for a failure message;
// empty when there are none.
std::string describe(const STORE_VIOLATIONS& violations);

struct STORED_ARTICLE {
    int32_t number = 0;
    int32_t offset = 0;
    int32_t stamp = 0;
    std::string subject;    // of its index line, leading blanks skipped, line end included
    std::string text;       // from the offset up to its separator, without the line feed
                            // the separator adds
    std::string message_id; // of its first Message-ID header line; empty when none
};

// The articles that the group's index reaches, as a reader takes them:
// the lines for lo_num + 1 to hi_num, each with the text from its offset
// to the next separator line (or to the end of the file).
std::vector<STORED_ARTICLE> indexed_articles(const std::string& news_dir, const GROUP_ENTRY& g);

// The groups of the active file (as given) that an article's Newsgroups
// line names, each once in the order named, or "junk" when it names none:
// where the unpackers file it.
std::vector<std::string> filed_groups(const std::string& article,
                                      const std::vector<GROUP_ENTRY>& groups);

// The value of an article's header line (the key with its colon, letter
// case not counting), blanks around it taken off; empty when the header
// has no such line.
std::string header_value(const std::string& article, const std::string& key);
