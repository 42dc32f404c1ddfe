// Group names, base names, and the files a group needs.
#include "site.h"

#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/output.h"
#include "platform/raw_key.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace site {

namespace {

// Taken from the field itself, less one byte for the closing zero, so the limit follows if gp_file
// is resized.
constexpr size_t BASE_NAME_MAX = sizeof(ACTIVE::gp_file) - 1;

// Changes only ASCII A to Z and leaves other bytes alone, whatever the locale. Base names are
// compared exactly, so both sides have to go through here.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The parts of a group name, each in lower case letters and digits only.
std::vector<std::string> name_parts(const std::string& group) {
    // Starts with one empty part, so that parts.back() is valid before the first dot is met.
    std::vector<std::string> parts(1);
    for (char c : lower(group)) {
        if (c == '.')
            parts.emplace_back();
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            parts.back() += c;
    }
    // Leading, doubled or trailing dots and parts made of punctuation alone leave empty strings.
    // With these gone, plain_base_name can take parts[i][0] of each part.
    std::erase(parts, std::string());
    return parts;
}

// comp.graphics: compgrap, comp.lang.c: complang; talk.politics.guns:
// tpguns (of three parts or more, the initials of every part but the
// last, then the last, unless that is too short to tell much).
std::string plain_base_name(const std::string& group) {
    std::vector<std::string> parts = name_parts(group);
    std::string base;
    // rec.arts.books has three parts and a last one of five letters, so it gives "r" + "a" +
    // "books". A last part under four characters sends the name to the plain joining instead.
    if (parts.size() <= 2 || parts.back().size() < 4) {
        for (const std::string& p : parts) base += p;
    } else {
        for (size_t i = 0; i + 1 < parts.size(); i++) base += parts[i][0];
        base += parts.back();
    }
    // A name such as "+++" is valid but has no letters or digits, so no part is left to build
    // from.
    if (base.empty()) base = "group";
    return base.substr(0, BASE_NAME_MAX);
}

std::string host(const std::string& dos_path) {
    return host_path(dos_path.c_str());
}

} // namespace

bool valid_group_name(const std::string& name, std::string* why) {
    if (name.empty()) return *why = "an empty name", false;
    if (name.size() > sizeof(ACTIVE::group) - 1)
        return *why = "longer than " + std::to_string(sizeof(ACTIVE::group) - 1) + " characters",
               false;
    // The unsigned copy matters: where char is signed, a byte of 0x80 or more would be negative
    // and count as a control character only by accident. The two range tests take out controls,
    // the blank, DEL and everything beyond ASCII.
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7F || std::strchr(",:/\\", c))
            return *why = "a group name has no blanks, control characters, \",\", \":\", \"/\" "
                          "or \"\\\"",
                   false;
    }
    return true;
}

std::string choose_base_name(const std::string& group, const std::vector<std::string>& taken) {
    std::string base = plain_base_name(group);
    auto is_taken = [&](const std::string& b) {
        return std::find(taken.begin(), taken.end(), b) != taken.end();
    };
    // Each round starts again from the plain name, so numbers replace one another and do not pile
    // up. The stem is cut to make room for the digits: with a limit of 8 and "complang" taken, the
    // tries are "complan1", "complan2" and, at ten, "compla10".
    for (int n = 1; is_taken(base); n++) {
        std::string number = std::to_string(n);
        base = plain_base_name(group).substr(0, BASE_NAME_MAX - number.size()) + number;
    }
    return base;
}

// Looks at the files in newsbase as well as the active list, because files left behind by a
// removed group must not be picked up by a new one. Duplicates do no harm, as the result is only
// searched.
std::vector<std::string> base_names_taken(const ACTIVE* first) {
    std::vector<std::string> taken;
    for (const ACTIVE* a = first; a; a = a->next) taken.push_back(lower(a->gp_file));
    std::string pattern = newsbase_path("*.*");
    for (const std::string& file : plat_find_files(pattern.c_str()))
        taken.push_back(lower(file.substr(0, file.find('.'))));
    return taken;
}

bool new_group_line(const std::string& group, const std::string& base, std::string* line) {
    char text[ACTIVE_LINE_MAX + 1];
    // A negative result means that the line does not fit; *line is then left untouched.
    if (format_active_line(text, group.c_str(), base.c_str(), 0, 0) < 0) {
        err_printf("wrenfeld-site: group '%s' is too long for a line of the active file (%d "
                   "bytes at most)\n",
                   group.c_str(), ACTIVE_LINE_MAX);
        return false;
    }
    *line = text;
    return true;
}

// Sets *made to true when it creates something but never to false, so the caller must clear it
// first. If the second file fails, the first one stays, and a later call skips it and makes only
// the other.
bool make_group_files(const std::string& base, const char* group, bool* made) {
    for (const std::string& path : {newsbase_path(base), newsbase_path(index_file_name(base))}) {
        if (plat_exists(path.c_str())) continue;
        // Append mode creates a missing file without cutting one that has appeared since the test
        // above.
        PFILE* f = pf_open(path.c_str(), "ab");
        if (!f || pf_close(f) != 0) {
            err_printf("wrenfeld-site: cannot make %s: %s (group %s)\n", host(path).c_str(),
                       plat_strerror(errno), group);
            return false;
        }
        *made = true;
    }
    return true;
}

bool append_to_file(const std::string& dos_path, const std::string& text) {
    PFILE* f = pf_open(dos_path.c_str(), "ab");
    bool written = f && pf_write(text.data(), text.size(), f) == text.size();
    // Kept at once, because pf_close may change errno before the message is printed.
    int err = errno;
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // write even when pf_write took everything.
    if (f && pf_close(f) != 0) written = false, err = errno;
    if (!written)
        err_printf("wrenfeld-site: cannot write %s: %s\n", host(dos_path).c_str(),
                   plat_strerror(err));
    return written;
}

// The write order: 1. the new text goes to the file's name + ".new",
// which is closed and checked; 2. it is renamed over the file, and from
// then on it counts. A stop before 2 leaves the old file as it was.
bool replace_file(const std::string& dos_path, const std::string& text) {
    std::string fresh = dos_path + ".new";
    PFILE* f = pf_open(fresh.c_str(), "wb");
    bool written = f && pf_write(text.data(), text.size(), f) == text.size();
    int err = errno;
    if (f && pf_close(f) != 0) written = false, err = errno;
    if (written && plat_rename(fresh.c_str(), dos_path.c_str()) == 0) return true;
    // The write went well, so it was the rename that failed; its errno must be saved before
    // plat_remove can change it.
    if (written) err = errno;
    plat_remove(fresh.c_str());
    err_printf("wrenfeld-site: cannot replace %s: %s\n", host(dos_path).c_str(),
               plat_strerror(err));
    return false;
}

// One key decides, without Enter. Anything but a small "y" counts as no, a capital "Y" too, and
// the echo shows the answer as it was taken.
bool ask_yes(const std::string& question) {
    out_printf("%s", question.c_str());
    int key = plat_read_key();
    out_printf("%c\n", key == 'y' ? 'y' : 'n');
    return key == 'y';
}

} // namespace site
