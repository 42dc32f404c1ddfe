// Whether the history's records lead the reader to the right articles: for
// every stored article, the other places its Message-ID's record names
// must hold the same article (or have been expired). A place of a group
// that is gone is passed over, as the reader passes it over.
#include "site.h"

#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/output.h"

#include <cerrno>

#include <cstring>
#include <map>
#include <set>

namespace site {

namespace {

constexpr int HEAD_LINE = 1024;

// The first word of the article's Message-ID header line, the article
// beginning at offset; empty when its head has none.
std::string message_id_at(PFILE* text, int32_t offset) {
    if (pf_seek(text, offset, PF_SEEK_SET) != 0) return "";
    char line[HEAD_LINE];
    while (pf_getline_cut(line, sizeof line, text) > 0 && line[0] != '\n') {
        if (text_compare_nocase_n(line, "Message-ID:", 11) != 0) continue;
        const char* p = line + 11;
        p += std::strspn(p, " \t");
        return std::string(p, std::strcspn(p, " \t\r\n"));
    }
    return "";
}

// The Message-IDs of a group's articles, article lo_num + 1 first; empty
// when its files cannot be read.
std::vector<std::string> message_ids(const ACTIVE* g) {
    std::vector<std::string> ids;
    PFILE* index = pf_open(group_index_path(g).c_str(), "rb");
    PFILE* text = pf_open(group_text_path(g).c_str(), "rb");
    if (index && text) {
        INDEX_READER in;
        index_reader_open(&in, index);
        char line[INDEX_LINE_MAX + 1];
        for (int32_t n = g->lo_num + 1; n <= g->hi_num && index_reader_line(&in, line) > 0; n++)
            ids.push_back(message_id_at(text, parse_index_line(line).offset));
        index_reader_close(&in);
    }
    if (index) pf_close(index);
    if (text) pf_close(text);
    return ids;
}

struct HISTORY_CHECK {
    std::map<const ACTIVE*, std::vector<std::string>> ids;
    std::set<std::string> wrong; // Message-IDs whose record names a wrong place
    std::vector<std::string> examples;

    const std::vector<std::string>& of(const ACTIVE* g) {
        auto it = ids.find(g);
        return it != ids.end() ? it->second : ids.emplace(g, message_ids(g)).first->second;
    }

    // Why the place does not hold the article id; empty when it does.
    std::string place_fault(const std::string& id, const CROSS_POSTS* cx) {
        ACTIVE* other = find_group(cx->group);
        if (!other) return "";
        if (cx->art_num <= other->lo_num) return ""; // expired since
        if (cx->art_num > other->hi_num)
            return "its articles end at " + std::to_string(other->hi_num);
        const std::vector<std::string>& there = of(other);
        size_t k = static_cast<size_t>(cx->art_num - other->lo_num - 1);
        if (k >= there.size() || text_compare_nocase(there[k].c_str(), id.c_str()) == 0) return "";
        return "it holds " + (there[k].empty() ? std::string("an article without one") : there[k]);
    }

    void article(const ACTIVE* g, const std::string& id) {
        if (id.empty() || wrong.count(id)) return;
        CROSS_POSTS* places = look_up_history(id.c_str(), g->group);
        for (CROSS_POSTS* cx = places; cx; cx = cx->next) {
            std::string why = place_fault(id, cx);
            if (why.empty()) continue;
            wrong.insert(id);
            if (examples.size() < 3)
                examples.push_back(id + " in " + cx->group + " " + std::to_string(cx->art_num) +
                                   " (" + why + ")");
            break;
        }
        free_cross_post_list(places);
    }
};

} // namespace

HISTORY_FAULT check_history_records(const std::vector<const ACTIVE*>& sound_groups) {
    load_history_list();
    HISTORY_CHECK c;
    for (const ACTIVE* g : sound_groups)
        for (const std::string& id : c.of(g)) c.article(g, id);
    free_hist_list();
    HISTORY_FAULT f;
    f.wrong.assign(c.wrong.begin(), c.wrong.end());
    if (c.wrong.empty()) return f;
    bool one = c.wrong.size() == 1;
    f.text = "the history " + host_path((std::string(my_stuff.news_dir) + "history").c_str()) +
             " has " + std::to_string(c.wrong.size()) +
             (one ? " record that names" : " records that name") + " another article as a copy:";
    for (const std::string& e : c.examples) f.text += " " + e + ";";
    f.text.pop_back();
    return f;
}

namespace {

std::string record_id(const std::string& line) {
    return std::string(parse_history_record(line).msg_id);
}

} // namespace

// The write order: 1. the records to keep go, byte for byte, to
// "history.new", which is closed and checked; 2. it is renamed over
// "history": the change counts from here. A stop before 2 leaves the
// history as it was.
bool drop_history_records(const std::vector<std::string>& msg_ids) {
    std::string path = std::string(my_stuff.news_dir) + "history";
    std::set<std::string> drop(msg_ids.begin(), msg_ids.end());
    PFILE* in = pf_open(path.c_str(), "rb");
    if (!in) {
        err_printf("wrenfeld-site: cannot read %s: %s\n", host_path(path.c_str()).c_str(),
                   plat_strerror(errno));
        return false;
    }
    std::string kept, line;
    char piece[4096];
    while (pf_gets(piece, sizeof piece, in)) {
        line += piece;
        if (line.back() != '\n') continue;
        if (!drop.count(record_id(line))) kept += line;
        line.clear();
    }
    kept += line;
    pf_close(in);
    return replace_file(path, kept);
}

} // namespace site
