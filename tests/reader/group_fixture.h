// Groups whose articles are stored as given, byte for byte, for the thread
// list, the viewer and saving: built on the reader fixture (the real
// start-up on the in-memory console).
#pragma once

#include "reader_fixture.h"

#include "newsstore/newsstore.h"

#include <memory>
#include <string>
#include <vector>

using namespace wrenrd;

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

// A news directory with these groups (and junk, when they do not name it)
// and their articles.
inline std::unique_ptr<NewsDir> news_with(const std::vector<STORED_GROUP>& groups) {
    std::vector<GROUP_SPEC> specs;
    bool has_junk = false;
    for (const STORED_GROUP& g : groups) {
        specs.push_back({g.name, g.file, g.lo, g.lo + static_cast<int32_t>(g.articles.size())});
        has_junk = has_junk || g.name == "junk";
    }
    if (!has_junk) specs.push_back({"junk", "junk"});
    auto news = std::make_unique<NewsDir>(specs);
    for (const STORED_GROUP& g : groups) store_group(*news, g);
    return news;
}

class ReaderGroupTest : public ReaderTest {
  protected:
    // Makes the news directory with these groups (and junk) and their
    // articles, and the history file when one is given, and starts the
    // reader on it: nothing is read yet.
    void open_groups(const std::vector<STORED_GROUP>& groups, const std::string& history = "") {
        news = news_with(groups);
        if (!history.empty()) write_file(news->file("history"), history);
        load_reader();
    }

    std::string text_path(const char* name) { return group_text_path(find_news_group(name)); }
    // The text of a row from a column on, without the blanks at its end.
    static std::string at(int col, int r) {
        std::string s = con_row_text(r).substr(static_cast<size_t>(col - 1));
        return s.erase(s.find_last_not_of(' ') + 1);
    }
};
