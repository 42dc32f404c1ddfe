// The header texts that posts and mail share: encoded words for text that
// is not ASCII, the References chain, reply subjects, UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wrenrd {

// How a header text is laid out: the column its value starts at (after the
// field name, the colon and the blank), whether long lines are folded, and
// whether the text stands in a comment (its plain parentheses and
// backslashes then go in as quoted pairs).
struct HEADER_LAYOUT {
    size_t column;
    bool fold;
    bool comment = false;
};

// A line that holds encoded words, and each encoded word, stay within these.
inline constexpr size_t ENCODED_LINE_MAX = 76;
inline constexpr size_t ENCODED_WORD_MAX = 75;

// Text for a header field of free text (Subject, Organization, the name in
// From). ASCII text keeps its words (in a comment with its quoted pairs).
// Text with bytes over 127 is taken as UTF-8 (text_as_utf8) and the words
// from its first to its last such word become encoded words in UTF-8
// ("=?UTF-8?Q?...?=" or, when shorter, "=?UTF-8?B?...?="), each holding
// whole characters; the words around them stay plain. Folded, a line
// break and a blank go in before a word that would take its line past
// ENCODED_LINE_MAX, and the first encoded word is made to fit the line it
// starts on.
std::string encode_header_text(const std::string& text, const HEADER_LAYOUT& layout);

// A folded value back on one line.
std::string unfold(const std::string& value);

// True for "<left@right>" as a news header may carry it: at most 250
// characters, printable ASCII without blanks, one "@" between two parts
// made of dot-separated atoms (the right one may be a "[...]" literal).
bool is_message_id(const std::string& word);

// The References of a reply: the Message-IDs of the answered article's
// References, then its own Message-ID (what is no Message-ID is left out).
// When "References: " and the list would reach REFERENCES_LINE_MAX
// characters, Message-IDs are taken out from the second on: the first and
// the last ones stay.
inline constexpr size_t REFERENCES_LINE_MAX = 998;
std::vector<std::string> reference_chain(const std::string& references,
                                         const std::string& message_id);

// The list after "References: ", its Message-IDs separated by blanks or,
// folded, by a line break and a blank before one that would take its line
// past 78 characters.
std::string references_value(const std::vector<std::string>& chain, bool fold);

// The subject behind its leading blanks and any run of "re:" prefixes (any
// letter case, each with the blanks after it).
const char* skip_reply_prefixes(const char* subject);

// "Re: " and the subject without the reply prefixes it had.
std::string reply_subject(const std::string& subject);

// True when the text holds a byte over 127.
bool has_8bit(const std::string& text);

// The text as UTF-8: a line that is valid UTF-8 stays as it is; any other
// line is read in the character set of the Charset setting (text the user
// wrote that is not UTF-8 comes from a file of the user's own: a
// signature, an editor set to another character set, the settings).
std::string text_as_utf8(const std::string& text);

// The three MIME header lines of a text/plain message in UTF-8 with 8-bit
// lines, each without its line end.
std::vector<std::string> mime_header_lines();

} // namespace wrenrd
