// Groups with stored articles, loaded into the library and the reader in
// this process, on the in-memory console.
#pragma once

#include "newsstore/newsstore.h"
#include "platform/console/console.h"
#include "platform/fatal.h"
#include "platform/output.h"
#include "reader/reader.h"
#include "tests/support/files.h"
#include "tests/support/newsdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A group and the articles stored in it, numbered from lo + 1; each text
// is an article as stored (header, empty line, body), and its index line
// carries what follows "Subject:" on its subject line.
struct STORED_GROUP {
    std::string name;
    std::string file;
    int32_t lo = 0;
    std::vector<std::string> articles;
};

// An article with the given subject and body.
inline std::string article_text(const std::string& subject,
                                const std::string& body = "Some text.\n") {
    return "From: fred@example.org (Fred)\nSubject: " + subject + "\n\n" + body;
}

// The subject field of an article's index line, as the unpacker stores it.
inline std::string subject_field(const std::string& text) {
    size_t at = text.find("Subject:");
    if (at == std::string::npos) return "\n";
    size_t end = text.find('\n', at);
    return text.substr(at + 8, end - at - 8 + 1);
}

// One scripted extended key.
inline std::string ext(int scan) {
    return std::string(1, '\0') + static_cast<char>(scan);
}

// Stores the group's articles: its text file and its index.
inline void store_group(const NewsDir& news, const STORED_GROUP& g) {
    std::string text, index;
    int32_t number = g.lo;
    for (const std::string& article : g.articles) {
        char line[INDEX_LINE_MAX + 1];
        format_index_line(line, static_cast<int32_t>(text.size()), ++number, 700000000,
                          subject_field(article).c_str());
        index += line;
        text += article + ARTICLE_END;
    }
    write_file(news.text(g.file), text);
    write_file(news.index(g.file), index);
}

// A news directory with these groups (and junk) and their articles.
inline std::unique_ptr<NewsDir> make_news(const std::vector<STORED_GROUP>& groups) {
    std::vector<GROUP_SPEC> specs;
    for (const STORED_GROUP& g : groups)
        specs.push_back({g.name, g.file, g.lo, g.lo + static_cast<int32_t>(g.articles.size())});
    specs.push_back({"junk", "junk"});
    auto news = std::make_unique<NewsDir>(specs);
    for (const STORED_GROUP& g : groups) store_group(*news, g);
    return news;
}

// The screen, row by row, on standard error.
inline void dump_screen() {
    for (int r = 1; r <= 25; r++) err_printf("row %d: %s\n", r, con_row_text(r).c_str());
}

// Runs what ends when the scripted keys run out (for a death test): the
// screen of that moment comes out on standard error.
template <typename F> void until_keys_run_out(F run) {
    at_fatal(dump_screen);
    run();
}

class ReaderGroupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_store();
        con_open_memory();
    }
    void TearDown() override {
        for (ACTIVE* a = local_head; a; a = a->next) {
            xfree(a->read_list);
            a->read_list = nullptr;
        }
        reset_store();
    }

    // Makes the news directory with these groups (and junk), stores their
    // articles, loads settings and active file and gives every group with
    // articles an empty read list.
    void open_groups(const std::vector<STORED_GROUP>& groups) {
        news = make_news(groups);
        news->export_env();
        load_stuff();
        load_active_file();
        for (ACTIVE* a = local_head; a; a = a->next) {
            int32_t count = a->hi_num - a->lo_num;
            a->read_list = nullptr;
            a->read_room = 0;
            if (count < 1) continue;
            a->read_list = static_cast<unsigned char*>(xmalloc(2 * count));
            std::memset(a->read_list, 0, 2 * count);
            a->read_room = 2 * count;
        }
    }

    ACTIVE* group(const char* name) { return find_news_group(name); }
    std::string text_path(const char* name) { return make_news_group_name(name); }
    std::string row(int r) { return con_row_text(r); }
    // The text of a row from a column on, without the blanks at its end.
    std::string at(int col, int r) {
        std::string s = con_row_text(r).substr(static_cast<size_t>(col - 1));
        return s.erase(s.find_last_not_of(' ') + 1);
    }

    std::unique_ptr<NewsDir> news;
};
