// The settings loader: the environment and the rc files into my_stuff and
// the colour settings.
#include "newsstore/newsstore.h"

#include "platform/dos_path.h"
#include "platform/environment.h"
#include "platform/fatal.h"
#include "platform/file.h"
#include "platform/output.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

INFO my_stuff;
int16_t headf = 0, headb = 7, textf = 7, textb = 0, helpf = 7, helpb = 0, msgf = 0, msgb = 7;

namespace {

constexpr int RC_LINE_MAX = 255; // at most 254 characters a line

enum class VALUE { WORD, WORDS };

struct RC_KEY {
    const char* name;
    unsigned bit;
    VALUE value;
    void (*store)(const char* value);
    bool counted = true; // among the key lines that load_stuff counts
};

void set_field(char* field, const std::string& value) {
    copy_text(field, value.c_str(), 80);
}

// Appends "/" unless the value already ends in a backslash.
void set_dir(char* field, std::string value) {
    if (value.empty() || value.back() != '\\') {
        if (value.size() > 78) value.resize(78);
        value += '/';
    }
    set_field(field, value);
}

void store_tempdir(const char* value) {
    std::string v = value;
    std::string suffix = store_profile().temp_suffix;
    if (v.size() + suffix.size() > 79) v.resize(79 - suffix.size());
    set_field(my_stuff.temp_name, v + suffix);
    if (store_profile().keeps_temp_str) set_field(my_stuff.temp_str, value);
}

const RC_KEY rc_keys[] = {
    {"mailserv", RC_MAILSERV, VALUE::WORD,
     [](const char* v) { set_field(my_stuff.mail_server, v); }},
    {"nodename", RC_NODENAME, VALUE::WORD, [](const char* v) { set_field(my_stuff.my_site, v); }},
    {"newsdir", RC_NEWSDIR, VALUE::WORD, [](const char* v) { set_dir(my_stuff.incoming_dir, v); }},
    {"domain", RC_DOMAIN, VALUE::WORD, [](const char* v) { set_field(my_stuff.my_domain, v); }},
    {"tempdir", RC_TEMPDIR, VALUE::WORD, store_tempdir},
    {"mailbox", RC_MAILBOX, VALUE::WORD, [](const char* v) { set_field(my_stuff.user, v); }},
    {"Signature", RC_SIGNATURE, VALUE::WORD,
     [](const char* v) { set_field(my_stuff.signature, v); }},
    {"name", RC_NAME, VALUE::WORDS, [](const char* v) { set_field(my_stuff.my_name, v); }},
    {"Organization", RC_ORGANIZATION, VALUE::WORDS,
     [](const char* v) { set_field(my_stuff.my_organisation, v); }},
    {"Replyto", RC_REPLYTO, VALUE::WORDS, [](const char* v) { set_field(my_stuff.replyuser, v); }},
    {"Editor", RC_EDITOR, VALUE::WORDS, [](const char* v) { set_field(my_stuff.editor, v); }},
    {"Home", RC_HOME, VALUE::WORD, [](const char* v) { set_dir(my_stuff.home, v); }},
    {"Aliases", RC_ALIASES, VALUE::WORD, [](const char* v) { set_field(my_stuff.alias_file, v); }},
    {"Charset", RC_CHARSET, VALUE::WORD, [](const char* v) { set_field(my_stuff.charset, v); },
     false},
};

// How the reader reads text that declares no character set, unless the
// rc files say otherwise.
constexpr const char DEFAULT_CHARSET[] = "ISO-8859-1";

bool is_rc_separator(char c) {
    return c == ' ' || c == '=' || c == '\r' || c == '\n';
}

std::vector<std::string> split_rc_words(const char* line) {
    std::vector<std::string> words;
    const char* p = line;
    while (*p) {
        while (*p && is_rc_separator(*p)) p++;
        const char* start = p;
        while (*p && !is_rc_separator(*p)) p++;
        if (p > start) words.emplace_back(start, p);
    }
    return words;
}

// A colour line: "color", the setting name (ended by one blank or "="),
// then the colour word, for which only blanks, CR and LF separate. An "="
// between the name and the word, between blanks too ("headf = blue"), is
// passed over: taken as the colour word it would give black, and black
// on black text for "textf = white".
void take_colour_line(const char* line) {
    const char* p = line;
    while (*p && is_rc_separator(*p)) p++;
    while (*p && !is_rc_separator(*p)) p++; // "color"
    while (*p && is_rc_separator(*p)) p++;
    const char* name = p;
    while (*p && !is_rc_separator(*p)) p++;
    std::string setting(name, p);
    if (setting.empty() || !*p) return;
    p++; // the one character that ends the setting name
    while (*p == ' ' || *p == '\r' || *p == '\n') p++;
    if (*p == '=') p++;
    while (*p == ' ' || *p == '\r' || *p == '\n') p++;
    const char* word = p;
    while (*p && *p != ' ' && *p != '\r' && *p != '\n') p++;
    std::string colour(word, p);
    if (colour.empty()) return;
    set_colors(setting.c_str(), colour.c_str());
}

std::string join_from(const std::vector<std::string>& words, size_t from) {
    std::string value;
    for (size_t i = from; i < words.size(); i++) {
        if (i > from) value += ' ';
        value += words[i];
    }
    return value;
}

// What the last load_stuff found: the key lines of each key (by its place
// in rc_keys), and for each rc file its variable and path (empty when the
// variable is not set) and why it could not be read (0 when it was).
struct RC_FILE_SEEN {
    const char* var;
    std::string path;
    int err;
};
int16_t key_lines[sizeof rc_keys / sizeof rc_keys[0]];
std::vector<RC_FILE_SEEN> files_seen;
bool quiet = false;

// Takes one rc line; returns whether it counts as a key line.
bool take_rc_line(const char* line) {
    std::vector<std::string> words = split_rc_words(line);
    if (words.empty() || words[0][0] == '#') return false;
    unsigned known = store_profile().keys;
    if ((known & RC_COLOR) && text_compare_nocase(words[0].c_str(), "color") == 0) {
        take_colour_line(line);
        return false;
    }
    for (const RC_KEY& key : rc_keys) {
        if (!(known & key.bit) || text_compare_nocase(words[0].c_str(), key.name) != 0) continue;
        if (words.size() < 2) return false; // a key without its value is left alone
        key.store((key.value == VALUE::WORDS ? join_from(words, 1) : words[1]).c_str());
        if (key.counted) key_lines[&key - rc_keys]++;
        return key.counted;
    }
    return false;
}

int16_t read_rc_file(const char* var) {
    const char* path = plat_getenv(var);
    files_seen.push_back(RC_FILE_SEEN{var, path ? path : "", 0});
    if (!path) {
        if (!quiet) err_printf("Enviroment variable %s not defined\n", var);
        return 0;
    }
    int16_t counted = load_rc_file(path);
    if (counted >= 0) return counted;
    files_seen.back().err = errno;
    if (!quiet) err_printf("Cannot open %s: %s\n", host_path(path).c_str(), plat_strerror(errno));
    return 0;
}

void set_news_dir() {
    const char* news = plat_getenv("UUPCNEWS");
    if (!news) fatal_exit(1, "%s", store_profile().no_news_message);
    std::string dir = news;
    if (dir.empty() || dir.back() != '\\') {
        if (dir.size() > 78) dir.resize(78);
        dir += '\\';
    }
    set_field(my_stuff.news_dir, dir);
}

} // namespace

// Reads the key lines of one rc file into my_stuff; gives how many it
// took, -1 when the file cannot be opened.
int16_t load_rc_file(const char* path) {
    PFILE* f = pf_open(path, "rt");
    if (!f) return -1;
    int16_t counted = 0;
    char line[RC_LINE_MAX];
    while (pf_getline_cut(line, sizeof line, f) > 0)
        if (take_rc_line(line)) counted++;
    pf_close(f);
    return counted;
}

// Reads the environment and the two rc files of the profile into my_stuff
// and the colour settings; 1 when enough key lines were found, else 0.
int16_t load_stuff() {
    const STORE_PROFILE& profile = store_profile();
    set_news_dir();
    if (profile.reply_default) set_field(my_stuff.replyuser, "-none-");
    if (profile.keys & RC_CHARSET) set_field(my_stuff.charset, DEFAULT_CHARSET);
    int16_t counted = 0;
    std::memset(key_lines, 0, sizeof key_lines);
    files_seen.clear();
    for (const char* var : profile.rc_vars) counted += read_rc_file(var);
    if (profile.lines_exact) return counted == profile.lines_needed;
    return counted >= profile.lines_needed;
}

int16_t load_stuff_quietly() {
    quiet = true;
    int16_t found = load_stuff();
    quiet = false;
    return found;
}

std::vector<std::string> rc_shortfall() {
    const STORE_PROFILE& profile = store_profile();
    std::string where;
    for (const RC_FILE_SEEN& f : files_seen) {
        where += where.empty() ? " (" : ", ";
        where += f.var;
        if (f.path.empty())
            where += " not set";
        else
            where += "=" + host_path(f.path.c_str());
        if (f.err) where += std::string(": ") + plat_strerror(f.err);
    }
    if (!where.empty()) where += ")";
    std::vector<std::string> lines;
    for (size_t k = 0; k < sizeof rc_keys / sizeof rc_keys[0]; k++) {
        const RC_KEY& key = rc_keys[k];
        if (!(profile.keys & key.bit) || !key.counted) continue;
        if (key_lines[k] == 0)
            lines.push_back(std::string("rc key '") + key.name + "' missing" + where);
        else if (profile.lines_exact && key_lines[k] > 1)
            lines.push_back(std::string("rc key '") + key.name + "' given " +
                            std::to_string(key_lines[k]) + " times, once is all" + where);
    }
    return lines;
}

void print_rc_shortfall() {
    for (const std::string& line : rc_shortfall()) err_printf("%s\n", line.c_str());
}

// Sets one colour setting from a colour word: the first three letters name
// the colour, a "+" anywhere makes it bright; an unknown word gives 0.
void set_colors(const char* keyword, const char* value) {
    static const char* const colors[] = {"bla", "blu", "gre", "cya", "red", "mag", "yel", "whi"};
    std::string word;
    for (const char* p = value; *p; p++)
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    size_t start = 0;
    while (start < word.size() && std::isspace(static_cast<unsigned char>(word[start]))) start++;
    int16_t colour = 0;
    for (int16_t i = 0; i < 8; i++)
        if (word.compare(start, 3, colors[i]) == 0) {
            colour = i;
            break;
        }
    if (word.find('+') != std::string::npos) colour += 8;

    struct SETTING {
        const char* name;
        size_t length;
        int16_t* value;
    };
    const SETTING settings[] = {{"helpf", 5, &helpf}, {"helpb", 5, &helpb}, {"textf", 5, &textf},
                                {"textb", 5, &textb}, {"headf", 5, &headf}, {"headb", 5, &headb},
                                {"msgf", 4, &msgf},   {"msgb", 4, &msgb}};
    for (const SETTING& s : settings)
        if (std::strncmp(keyword, s.name, s.length) == 0) {
            *s.value = colour;
            return;
        }
}
