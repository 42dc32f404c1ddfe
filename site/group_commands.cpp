// wrenfeld-site add-group and remove-group.
#include "site.h"

#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <algorithm>
#include <cerrno>

namespace site {

namespace {

std::string news_file(const char* name) {
    return std::string(my_stuff.news_dir) + name;
}

bool read_whole(const std::string& dos_path, std::string* bytes) {
    PFILE* f = pf_open(dos_path.c_str(), "rb");
    if (!f) {
        err_printf("wrenfeld-site: cannot read %s: %s\n", host_path(dos_path.c_str()).c_str(),
                   plat_strerror(errno));
        return false;
    }
    char block[4096];
    bytes->clear();
    for (size_t n; (n = pf_read(block, sizeof block, f)) > 0;) bytes->append(block, n);
    pf_close(f);
    return true;
}

// Where a new line can go: behind the last line, which ends with a line
// feed (one is put in front when it does not). False when the file ends
// at a Ctrl-Z line, behind which nothing would be read.
bool active_end(std::string* in_front) {
    std::string bytes;
    if (!read_whole(news_file("active"), &bytes)) return false;
    if (bytes[0] == 0x1A || bytes.find("\n\x1A") != std::string::npos) {
        err_printf("wrenfeld-site: %s ends at a line that begins with Ctrl-Z; groups added "
                   "behind it would not be read: take that line out first\n",
                   host_path(news_file("active").c_str()).c_str());
        return false;
    }
    *in_front = !bytes.empty() && bytes.back() != '\n' ? "\n" : "";
    return true;
}

bool is_post_group(const std::string& name) {
    for (POST_GROUPS* p = pg; p; p = p->next)
        if (name == p->group) return true;
    return false;
}

// Adds one group. The write order: 1. its empty text and index files;
// 2. its line at the end of the active file: from here the group is
// there; 3. its name in "ng", so that the user may post to it. A stop
// before 2 leaves two empty files of no group.
bool add_group(const std::string& name, std::vector<std::string>* taken, std::string* in_front) {
    std::string base = choose_base_name(name, *taken);
    std::string line;
    bool made = false;
    if (!new_group_line(name, base, &line) || !make_group_files(base, name.c_str(), &made) ||
        !append_to_file(news_file("active"), *in_front + line))
        return false;
    in_front->clear();
    taken->push_back(base);
    if (name != "junk" && !is_post_group(name) && !append_to_file(news_file("ng"), name + "\n"))
        return false;
    out_printf("wrenfeld-site: added %s (files %snewsbase/%s and %s)\n", name.c_str(),
               host_path(my_stuff.news_dir).c_str(), base.c_str(), index_file_name(base).c_str());
    return true;
}

// A group of the active file gets the files it lacks.
bool complete_group(ACTIVE* a) {
    bool made = false;
    if (!make_group_files(a->gp_file, a->group, &made)) return false;
    out_printf(made ? "wrenfeld-site: made the missing files of %s\n"
                    : "wrenfeld-site: %s is there already\n",
               a->group);
    return true;
}

} // namespace

int site_add_group(const std::vector<std::string>& args) {
    if (args.empty()) {
        err_printf("usage: wrenfeld-site add-group NAME...\n");
        return 2;
    }
    if (!open_site()) return 1;
    load_active_file();
    std::vector<std::string> taken = base_names_taken(local_head);
    std::vector<std::string> added;
    std::string in_front;
    bool ok = active_end(&in_front);
    for (size_t i = 0; ok && i < args.size(); i++) {
        std::string why;
        if (!valid_group_name(args[i], &why)) {
            err_printf("wrenfeld-site: group '%s': %s\n", args[i].c_str(), why.c_str());
            ok = false;
        } else if (ACTIVE* a = find_group(args[i].c_str())) {
            ok = complete_group(a);
        } else if (std::find(added.begin(), added.end(), args[i]) == added.end()) {
            ok = add_group(args[i], &taken, &in_front);
            added.push_back(args[i]);
        }
    }
    close_active_file();
    return ok ? 0 : 1;
}

namespace {

struct REMOVE_ARGS {
    std::string name;
    bool yes = false, delete_files = false;
};

bool parse_remove(const std::vector<std::string>& args, REMOVE_ARGS* r) {
    for (const std::string& a : args) {
        if (a == "--yes")
            r->yes = true;
        else if (a == "--delete-files")
            r->delete_files = true;
        else if (a[0] != '-' && r->name.empty())
            r->name = a;
        else
            return false;
    }
    return !r->name.empty();
}

// The active file without the group's line.
bool active_without(const ACTIVE* a, std::string* text) {
    if (!read_whole(news_file("active"), text)) return false;
    size_t start = static_cast<size_t>(a->num_pos);
    size_t end = a->next ? static_cast<size_t>(a->next->num_pos) : text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    if (!a->next && end < text->size()) end++;
    text->erase(start, end - start);
    return true;
}

// "ng" without the group; false when it names the group nowhere.
bool ng_without(const std::string& name, std::string* text) {
    bool found = false;
    for (POST_GROUPS* p = pg; p; p = p->next) {
        if (text_compare_nocase(p->group, name.c_str()) == 0)
            found = true;
        else
            *text += std::string(p->group) + "\n";
    }
    return found;
}

void delete_group_files(const ACTIVE* a) {
    for (const std::string& path : {group_text_path(a), group_index_path(a)}) {
        if (plat_remove(path.c_str()) == 0)
            out_printf("wrenfeld-site: deleted %s\n", host_path(path.c_str()).c_str());
        else
            err_printf("wrenfeld-site: cannot delete %s: %s\n", host_path(path.c_str()).c_str(),
                       plat_strerror(errno));
    }
}

} // namespace

// Takes a group out of the site. The write order: 1. the active file
// without the group's line is written beside it and renamed over it: from
// here the group is gone; 2. "ng" the same way; 3. with --delete-files the
// group's text and index files are deleted (else they stay, and a group
// added later gets other base names).
int site_remove_group(const std::vector<std::string>& args) {
    REMOVE_ARGS r;
    if (!parse_remove(args, &r)) {
        err_printf("usage: wrenfeld-site remove-group NAME [--yes] [--delete-files]\n");
        return 2;
    }
    if (!open_site()) return 1;
    load_active_file();
    ACTIVE* a = find_group(r.name.c_str());
    int code = 0;
    std::string active, ng;
    if (!a) {
        err_printf("wrenfeld-site: there is no group %s in %s\n", r.name.c_str(),
                   host_path(news_file("active").c_str()).c_str());
        code = 1;
    } else if (text_compare_nocase(a->group, "junk") == 0) {
        err_printf("wrenfeld-site: junk stays: the articles of no known group go there\n");
        code = 1;
    } else if (!r.yes &&
               !ask_yes("Remove " + std::string(a->group) + " (" +
                        std::to_string(a->hi_num - a->lo_num) + " articles) from the " + "site" +
                        (r.delete_files ? " and delete its files" : "") + " (y/n)? ")) {
        out_printf("wrenfeld-site: %s stays\n", a->group);
    } else if (!active_without(a, &active) || !replace_file(news_file("active"), active) ||
               (ng_without(a->group, &ng) && !replace_file(news_file("ng"), ng))) {
        code = 1;
    } else {
        out_printf("wrenfeld-site: removed %s from the active file\n", a->group);
        if (r.delete_files)
            delete_group_files(a);
        else
            out_printf("wrenfeld-site: its files stay: %snewsbase/%s and %s\n",
                       host_path(my_stuff.news_dir).c_str(), a->gp_file,
                       index_file_name(a->gp_file).c_str());
    }
    close_active_file();
    return code;
}

} // namespace site
