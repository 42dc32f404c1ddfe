/*
 * Checks a message's text against header rules and gathers a line of text for each fault it finds.
 * header_faults() splits the message into fields and body with parse(), then passes single fields
 * to checkers that append to one shared FAULTS and carry on, so one call can report several
 * faults. The Subject is decoded before the MIME check, which needs to know whether it held 8-bit
 * text. decoded_field() uses the same parser and word decoders but drops the faults, and
 * mail_message() builds a message that can be checked.
 */
#include "header_check.h"

#include <cstring>
#include <ctime>
#include <map>
#include <regex>
#include <sstream>

namespace {

constexpr size_t LINE_MAX = 998;
constexpr size_t ENCODED_LINE_MAX = 76;
constexpr size_t ENCODED_WORD_MAX = 75;

// One header field. The value keeps the blank that follows the colon, so the checkers trim it or
// split it into words; lines keeps the raw lines, field name included, for the line length check.
struct FIELD {
    std::string name;
    std::string value; // unfolded: line ends taken out
    std::vector<std::string> lines;
};

struct MESSAGE {
    std::vector<FIELD> fields;
    std::string body;
    bool has_end = false;
};

// A line end at the very end adds no empty last line: "a\nb\n" and "a\nb" both give two lines. A
// carriage return stays part of its line.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char above 127 can have, hence the
    // cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

class FAULTS {
  public:
    void add(const std::string& fault) { text_ += fault + "\n"; }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Splits the message at its first empty line and gathers the fields in order. Lines that are no
// field are reported and left out, so the later checks see only entries with a name and a colon.
// Without an empty line the whole message is taken as header and the body is empty.
MESSAGE parse(const std::string& message, FAULTS& faults) {
    MESSAGE m;
    size_t end = message.find("\n\n");
    // A message that starts with a line end has no header at all; the search above would miss that
    // or find a later empty line.
    if (message.rfind("\n", 0) == 0) end = 0;
    m.has_end = end != std::string::npos;
    if (!m.has_end) faults.add("no empty line ends the header");
    // The header keeps its last line end and the body starts after the empty line: in "A: b\n\nhi"
    // end is 4, the header is the first 5 bytes and the body starts at 6.
    std::string head = message.substr(0, m.has_end ? end + 1 : message.size());
    m.body = m.has_end ? message.substr(end == 0 ? 1 : end + 2) : "";
    for (const std::string& line : split_lines(head)) {
        // One report a line is enough, so the loop stops at the first bad byte. A carriage return
        // counts as bad, so header lines ending in CR LF are reported.
        for (unsigned char c : line)
            if (c > 126 || (c < 32 && c != '\t')) {
                faults.add("header line not printable ASCII: " + line);
                break;
            }
        if (line.empty()) continue;
        if (line[0] == ' ' || line[0] == '\t') {
            if (m.fields.empty())
                faults.add("continuation line before any field: " + line);
            else if (trim(line).empty())
                faults.add("continuation line of blanks only in " + m.fields.back().name);
            else {
                // The leading blank is kept, so words on either side of a fold stay apart in the
                // unfolded value.
                m.fields.back().value += line;
                m.fields.back().lines.push_back(line);
            }
            continue;
        }
        size_t colon = line.find(':');
        // A blank before the colon is refused, as in "Subject : x". With no blank in the line
        // find_first_of gives npos, which is never below colon.
        if (colon == std::string::npos || colon == 0 || line.find_first_of(" \t") < colon) {
            faults.add("not a header field: " + line);
            continue;
        }
        m.fields.push_back({line.substr(0, colon), line.substr(colon + 1), {line}});
    }
    return m;
}

// Gives the first field of that name, in any case of letters, or nullptr. The pointer is into
// m.fields, so it holds only while m lives and its fields are not changed.
const FIELD* find(const MESSAGE& m, const std::string& name) {
    for (const FIELD& f : m.fields)
        if (lower(f.name) == lower(name)) return &f;
    return nullptr;
}

// ---------------------------------------------------------------- syntax

const std::string ATEXT = "[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]";
// Objects in one file are initialised in the order they are written, so this must stay above the
// expressions built from it.
const std::string DOT_ATOM = ATEXT + "+(\\." + ATEXT + "+)*";
// Before the @ comes a dot-atom or a quoted string, after it a dot-atom or a literal in square
// brackets.
const std::regex MESSAGE_ID("<(" + DOT_ATOM +
                            "|\"([\\x21\\x23-\\x5b\\x5d-\\x7e]|\\\\[\\x21-\\x7e])*\")@(" +
                            DOT_ATOM + "|\\[([\\x21-\\x5a\\x5e-\\x7e]|\\\\[\\x21-\\x7e])*\\])>");
// Each part between dots needs at least one character: "comp.lang.c" matches, "comp..c" does not.
const std::regex NEWSGROUP("[A-Za-z0-9+_-]+(\\.[A-Za-z0-9+_-]+)*");
// The first and last character must be a letter or digit; a single one is enough.
const std::regex PATH_IDENTITY("[A-Za-z0-9]([A-Za-z0-9._:-]*[A-Za-z0-9])?");
const std::regex PATH_TAIL("[A-Za-z0-9._+-]+");
// The groups check_date() reads are 2 weekday, 3 day, 4 month, 5 year, 6 hour, 7 minute, 9 second
// and 12 the minutes of the zone. Adding a group shifts the numbers after it.
const std::regex DATE("(([A-Z][a-z][a-z]), )?([0-9]{1,2}) ([A-Z][a-z][a-z]) ([0-9]{4}) "
                      "([0-9]{2}):([0-9]{2})(:([0-9]{2}))? ([+-])([0-9]{2})([0-9]{2})");
// Group 1 is the charset, 2 the encoding letter and 3 the encoded text; both callers rely on these
// numbers.
const std::regex ENCODED_WORD("=\\?([^?\\s()<>@,;:\"/\\[\\].=]+)\\?([QqBb])\\?([^?\\s]*)\\?=");
const std::regex ADDRESS(DOT_ATOM + "@" + DOT_ATOM);

bool is_message_id(const std::string& word) {
    // The 250 characters include the angle brackets.
    return word.size() <= 250 && std::regex_match(word, MESSAGE_ID);
}

std::vector<std::string> words(const std::string& value) {
    std::vector<std::string> out;
    std::istringstream in(value);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The IDs must be set apart by blanks: "<a@b><c@d>" is a single word and fails.
void check_message_ids(const FIELD& f, FAULTS& faults) {
    std::vector<std::string> ids = words(f.value);
    if (ids.empty()) faults.add(f.name + " holds no Message-ID");
    for (const std::string& id : ids)
        if (!is_message_id(id)) faults.add(f.name + ": not a Message-ID: " + id);
}

const char* const DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void check_date(const FIELD& f, FAULTS& faults) {
    std::smatch m;
    std::string value = trim(f.value);
    if (!std::regex_match(value, m, DATE)) {
        faults.add("Date not in the form \"Thu, 24 Dec 2026 09:53:25 +0000\": " + value);
        return;
    }
    int month = -1;
    for (int i = 0; i < 12; i++)
        if (m[4] == MONTHS[i]) month = i;
    int day = std::stoi(m[3]), year = std::stoi(m[5]);
    // A month name not in MONTHS leaves month at -1. The seconds are optional, so matched is
    // tested before stoi, which throws on an empty string; 60 is let through for a leap second.
    if (month < 0 || day < 1 || day > 31 || year < 1900 || std::stoi(m[6]) > 23 ||
        std::stoi(m[7]) > 59 || (m[9].matched && std::stoi(m[9]) > 60) || std::stoi(m[12]) > 59) {
        faults.add("Date out of range: " + value);
        return;
    }
    // The weekday is optional. When given, it is compared with the day as written, without
    // applying the zone: 24 Dec 2026 gives tm_wday 4, so "Thu" is right.
    if (!m[2].matched) return;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    time_t t = timegm(&tm);
    std::tm back{};
    gmtime_r(&t, &back);
    if (m[2] != DAYS[back.tm_wday]) faults.add("Date: the weekday is not that date's: " + value);
}

void check_newsgroups(const FIELD& f, FAULTS& faults) {
    std::string value = trim(f.value);
    if (value.find_first_of(" \t") != std::string::npos)
        faults.add("Newsgroups with blanks: " + value);
    std::stringstream in(value);
    // An empty name between two commas, as in "a,,b", fails the pattern too.
    for (std::string name; std::getline(in, name, ',');)
        if (!std::regex_match(name, NEWSGROUP)) faults.add("Newsgroups: not a group name: " + name);
}

void check_path(const FIELD& f, FAULTS& faults) {
    std::vector<std::string> entries;
    std::stringstream in(trim(f.value));
    for (std::string entry; std::getline(in, entry, '!');) entries.push_back(entry);
    if (entries.empty()) faults.add("Path is empty");
    for (size_t i = 0; i < entries.size(); i++) {
        // The last entry has its own rule, since it need not be a host name: in
        // "news.example!not-for-mail" it is "not-for-mail". An empty entry between two marks fails
        // either rule.
        const std::regex& rule = i + 1 == entries.size() ? PATH_TAIL : PATH_IDENTITY;
        if (!std::regex_match(entries[i], rule)) faults.add("Path: bad entry: " + entries[i]);
    }
}

// The comments taken out, the address is what is left or what is in <>.
// Gives the text of the comments.
std::string check_from(const FIELD& f, FAULTS& faults) {
    std::string value, comments, rest = f.value;
    int depth = 0;
    for (size_t i = 0; i < rest.size(); i++) {
        char c = rest[i];
        // A backslash in a comment makes the next character plain text, so "\)" does not close it.
        if (depth > 0 && c == '\\' && i + 1 < rest.size()) {
            comments += rest[++i];
        } else if (c == '(') {
            if (depth++ > 0) comments += c;
        } else if (c == ')' && depth > 0) {
            // The outermost closing parenthesis becomes a blank, so the words of two comments do
            // not run together.
            comments += --depth == 0 ? ' ' : c;
        } else {
            (depth > 0 ? comments : value) += c;
        }
    }
    if (depth != 0) faults.add("From: unbalanced comment: " + f.value);
    size_t open = value.find('<');
    std::string address =
        trim(open == std::string::npos ? value
                                       : value.substr(open + 1, value.find('>', open) - open - 1));
    if (!std::regex_match(address, ADDRESS)) faults.add("From: no address: " + f.value);
    return comments;
}

// ---------------------------------------------------------- encoded words

bool is_utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The first byte gives the length of the sequence. C0, C1 and anything above F4 never
        // start valid UTF-8, nor does a continuation byte, so these get 0.
        size_t n = c < 0x80                 ? 1
                   : c >= 0xC2 && c <= 0xDF ? 2
                   : c >= 0xE0 && c <= 0xEF ? 3
                   : c >= 0xF0 && c <= 0xF4 ? 4
                                            : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; k++)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        // Four first bytes narrow the range of the second: after E0 and F0 low values would be
        // overlong forms, after ED high ones would be surrogates, and after F4 they would pass
        // U+10FFFF.
        unsigned char d = n > 1 ? static_cast<unsigned char>(s[i + 1]) : 0;
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) ||
            (c == 0xF4 && d > 0x8F))
            return false;
        i += n;
    }
    return true;
}

bool has_8bit(const std::string& s) {
    for (unsigned char c : s)
        if (c > 127) return true;
    return false;
}

// Decodes the Q form, appending to out. On false, out may already hold the bytes before the bad
// spot, so callers pass a fresh string for each word.
bool decode_q(const std::string& text, std::string& out) {
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '_') {
            out += ' ';
        } else if (c == '=') {
            // Needs two hex digits in upper case: "=E9" gives the byte 233, while "=e9" and a
            // cut-off "=E" are refused.
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2])) ||
                std::islower(static_cast<unsigned char>(text[i + 1])) ||
                std::islower(static_cast<unsigned char>(text[i + 2])))
                return false;
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (c > ' ' && c < 0x7f && c != '?') {
            out += c;
        } else {
            return false;
        }
    }
    return true;
}

// Decodes base64, four characters to at most three bytes. In "SGk=" the values 18, 6 and 36 and
// one pad make n 0x486900, and with pad at 1 the bytes 48 and 69, "Hi", are written.
bool decode_b(const std::string& text, std::string& out) {
    static const std::string ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        unsigned n = 0, pad = 0;
        for (size_t k = 0; k < 4; k++) {
            char c = text[i + k];
            // Padding counts only in the last two places of the last group. Elsewhere "=" is not
            // in ALPHABET and fails, as does a letter after a pad.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                pad++;
                n <<= 6;
                continue;
            }
            size_t at = ALPHABET.find(c);
            if (at == std::string::npos || pad) return false;
            n = (n << 6) | static_cast<unsigned>(at);
        }
        out += static_cast<char>(n >> 16);
        if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(n & 0xFF);
    }
    return true;
}

// Checks the encoded words of a field's free text; gives the decoded text.
std::string check_encoded_words(const FIELD& f, const std::string& text, MESSAGE_KIND kind,
                                FAULTS& faults) {
    std::string decoded;
    bool any = false;
    for (const std::string& word : words(text)) {
        std::smatch m;
        if (!std::regex_match(word, m, ENCODED_WORD)) {
            // The size test keeps "=?=" out, where the start and end marks would share one
            // question mark.
            if (word.size() >= 4 && word.rfind("=?", 0) == 0 && word.ends_with("?="))
                faults.add(f.name + ": a broken encoded word: " + word);
            decoded += (decoded.empty() ? "" : " ") + word;
            continue;
        }
        any = true;
        if (word.size() > ENCODED_WORD_MAX)
            faults.add(f.name + ": an encoded word longer than 75 characters: " + word);
        std::string bytes;
        bool ok =
            std::toupper(m[2].str()[0]) == 'Q' ? decode_q(m[3], bytes) : decode_b(m[3], bytes);
        if (!ok) faults.add(f.name + ": encoded text that does not decode: " + word);
        // Each word is checked by itself, so a character split over two words is reported. Other
        // charsets are not checked.
        if (lower(m[1]) == "utf-8" && !is_utf8(bytes))
            faults.add(f.name + ": an encoded word without whole UTF-8 characters: " + word);
        // No blank is put before an encoded word. That is enough here, as the result is only
        // searched for 8-bit bytes; decoded_field() handles the blanks.
        decoded += bytes;
    }
    // This limit is on the whole raw line, field name included, and binds only fields where at
    // least one encoded word matched.
    if (any && kind == MESSAGE_KIND::NEWS)
        for (const std::string& line : f.lines)
            if (line.size() > ENCODED_LINE_MAX)
                faults.add(f.name + ": a line with encoded words longer than 76: " + line);
    return decoded;
}

// ------------------------------------------------------------------ MIME

void check_mime(const MESSAGE& m, bool subject_8bit, FAULTS& faults) {
    const FIELD* version = find(m, "MIME-Version");
    const FIELD* type = find(m, "Content-Type");
    const FIELD* encoding = find(m, "Content-Transfer-Encoding");
    std::string charset;
    if (type) {
        std::smatch c;
        std::string value = lower(type->value);
        // The value is already in lower case, and the quote is optional: charset="UTF-8" and
        // charset=utf-8 both give "utf-8".
        if (std::regex_search(value, c, std::regex("charset=\"?([a-z0-9_.:-]+)"))) charset = c[1];
    }
    if (charset == "utf-8" && !is_utf8(m.body)) faults.add("a body declared UTF-8 is not UTF-8");
    // Pure ASCII needs no MIME fields. An 8-bit subject alone calls for the version and type
    // below, but the transfer encoding is asked for only when the body is 8-bit.
    if (!has_8bit(m.body) && !subject_8bit) return;
    if (!version || trim(version->value) != "1.0")
        faults.add("8-bit text without MIME-Version: 1.0");
    if (!type || lower(trim(type->value)).rfind("text/plain", 0) != 0 || charset != "utf-8")
        faults.add("8-bit text without Content-Type: text/plain; charset=UTF-8");
    if (has_8bit(m.body) && (!encoding || lower(trim(encoding->value)) != "8bit"))
        faults.add("an 8-bit body without Content-Transfer-Encoding: 8bit");
}

// ----------------------------------------------------------------- kinds

const char* const NEWS_REQUIRED[] = {"Date", "From", "Message-ID", "Newsgroups", "Path", "Subject"};

void check_news(const MESSAGE& m, FAULTS& faults) {
    for (const char* name : NEWS_REQUIRED)
        if (!find(m, name)) faults.add(std::string("no ") + name + " field");
    std::map<std::string, int> seen;
    // Comparing with 2 reports a repeated field once, however often it comes. The checks below
    // look at the first one.
    for (const FIELD& f : m.fields)
        if (++seen[lower(f.name)] == 2) faults.add(f.name + " given twice");
    if (const FIELD* f = find(m, "Message-ID")) {
        std::vector<std::string> w = words(f->value);
        if (w.size() != 1 || !is_message_id(w[0])) faults.add("Message-ID malformed: " + f->value);
    }
    if (const FIELD* f = find(m, "Date")) check_date(*f, faults);
    if (const FIELD* f = find(m, "Newsgroups")) check_newsgroups(*f, faults);
    if (const FIELD* f = find(m, "Path")) check_path(*f, faults);
    if (const FIELD* f = find(m, "Lines")) {
        size_t lines = 0;
        for (char c : m.body) lines += c == '\n';
        // A last line without a line end counts too: "a\nb" has 2 lines, an empty body 0.
        if (!m.body.empty() && m.body.back() != '\n') lines++;
        if (trim(f->value) != std::to_string(lines))
            faults.add("Lines:" + f->value + ", the body has " + std::to_string(lines));
    }
}

} // namespace

std::string header_faults(const std::string& message, MESSAGE_KIND kind) {
    FAULTS faults;
    // The limit covers the body as well as the header, and does not count the line end, which
    // split_lines() removes.
    for (const std::string& line : split_lines(message))
        if (line.size() > LINE_MAX)
            faults.add("a line longer than 998 characters: " + line.substr(0, 40) + "...");
    MESSAGE m = parse(message, faults);
    for (const FIELD& f : m.fields)
        if (trim(f.value).empty()) faults.add(f.name + " is empty");
    if (kind == MESSAGE_KIND::NEWS) check_news(m, faults);
    if (kind == MESSAGE_KIND::MAIL)
        for (const char* name : {"To", "Subject"})
            if (!find(m, name)) faults.add(std::string("no ") + name + " field");
    for (const char* name : {"References", "In-Reply-To"})
        if (const FIELD* f = find(m, name)) check_message_ids(*f, faults);
    if (const FIELD* f = find(m, "From"))
        check_encoded_words(*f, check_from(*f, faults), kind, faults);
    if (const FIELD* f = find(m, "Organization")) check_encoded_words(*f, f->value, kind, faults);
    bool subject_8bit = false;
    if (const FIELD* f = find(m, "Subject"))
        subject_8bit = has_8bit(check_encoded_words(*f, f->value, kind, faults));
    check_mime(m, subject_8bit, faults);
    return faults.text();
}

std::string decoded_field(const std::string& message, const std::string& name) {
    FAULTS ignored;
    MESSAGE m = parse(message, ignored);
    const FIELD* f = find(m, name);
    if (!f) return "";
    std::string decoded, blanks;
    // Blanks are dropped only when the words on both sides were decoded: "=?UTF-8?Q?a?=
    // =?UTF-8?Q?b?= c" gives "ab c".
    bool after_word = false;
    std::string value = trim(f->value);
    for (size_t at = 0; at < value.size();) {
        size_t end = value.find_first_of(" \t", at);
        if (end == std::string::npos) end = value.size();
        std::string word = value.substr(at, end - at);
        std::smatch w;
        std::string bytes;
        // A word that does not decode is copied as it stands. Decoded bytes are not converted from
        // their charset.
        bool encoded =
            std::regex_match(word, w, ENCODED_WORD) &&
            (std::toupper(w[2].str()[0]) == 'Q' ? decode_q(w[3], bytes) : decode_b(w[3], bytes));
        decoded += (encoded && after_word ? "" : blanks) + (encoded ? bytes : word);
        after_word = encoded;
        size_t next = value.find_first_not_of(" \t", end);
        blanks = value.substr(end, (next == std::string::npos ? value.size() : next) - end);
        at = next == std::string::npos ? value.size() : next;
    }
    return decoded;
}

std::string mail_message(const std::vector<std::string>& args, const std::string& input) {
    std::string head = "To: " + (args.empty() ? std::string() : args.back()) + "\n";
    // Stops before the last argument, the address, so args[++i] stays within the list. {"-s",
    // "Hi", "joe"} gives "To: joe", then "Subject: Hi"; other arguments are passed over.
    for (size_t i = 0; i + 1 < args.size(); i++) {
        if (args[i] == "-s")
            head += "Subject: " + args[++i] + "\n";
        else if (args[i] == "-a")
            head += args[++i] + "\n";
    }
    return head + "\n" + input;
}
