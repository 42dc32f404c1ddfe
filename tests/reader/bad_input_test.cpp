// What the reader does with broken or outsized input in a group: an index
// line too long for its buffer stops it with the number check's message;
// an article of 200 KB and a header line of 10,000 characters are shown
// whole, in rows of the screen's width.
#include "group_fixture.h"
#include "reader/screens/screens.h"
#include "reader/viewer/viewer.h"

#include <cstring>

using namespace wrenrd;

namespace {

class BadGroup : public ReaderGroupTest {
  protected:
    void TearDown() override {
        if (article) free_article(article);
        if (first) free_threads(first);
        ReaderGroupTest::TearDown();
    }
    // Opens the group with one article and shows it with the keys.
    void view(const std::string& text, const std::string& keys) {
        open_groups({{"comp.lang.c", "complang", 0, {text}}});
        g = group("comp.lang.c");
        first = load_threads(g);
        article = load_article(group_text_path(g).c_str(), first->articles->offset);
        con_script_keys(keys);
        EXPECT_EQ(view_article(g, article, first, 1, 1), VIEW_ESC);
    }
    // The article's rows put back together (without line ends), and the
    // longest row.
    std::string joined(size_t* longest) const {
        std::string s;
        *longest = 0;
        for (const TEXT_LINE* r = article->lines; r; r = r->next) {
            s += r->text;
            *longest = std::max(*longest, std::strlen(r->text));
        }
        return s;
    }
    static std::string without_line_ends(std::string text) {
        std::erase(text, '\n');
        return text;
    }
    bool on_screen(const std::string& text) const {
        for (int r = 4; r <= 22; r++)
            if (con_row_text(r).find(text) != std::string::npos) return true;
        return false;
    }
    ACTIVE* g = nullptr;
    THREAD* first = nullptr;
    ARTICLE* article = nullptr;
};

TEST_F(BadGroup, an_index_line_over_254_bytes_stops_the_opening_of_the_group) {
    open_groups({{"comp.lang.c",
                  "complang",
                  0,
                  {article_text("A"), article_text("B"), article_text("C")}}});
    std::string index = read_file(news->index("complang"));
    index.insert(index.find('\n'), std::string(300, 'x'));
    write_file(news->index("complang"), index);
    EXPECT_EXIT(load_threads(group("comp.lang.c")), ::testing::ExitedWithCode(1),
                "\nwrenrd: article 0 found when 2 expected \\(comp.lang.c, "
                ".*/newsbase/complang.IDX; grpheal comp.lang.c mends it\\)\n");
}

TEST_F(BadGroup, an_article_of_200_kb_is_shown_whole_down_to_its_last_line) {
    std::string body;
    int last = 0;
    while (body.size() < 200000) body += "line " + std::to_string(++last) + " of it\n";
    std::string text = article_text("Big", body);
    view(text, ext(SCAN_END) + "\x1b");
    size_t longest;
    EXPECT_EQ(joined(&longest), without_line_ends(text));
    EXPECT_EQ(std::string(article->text, article->size), text + "\n");
    EXPECT_EQ(at(1, 23), "line " + std::to_string(last) + " of it");
}

TEST_F(BadGroup, a_header_line_of_10000_characters_is_wrapped_and_its_subject_cut) {
    std::string subject(10000, 's');
    std::string text = "X-Long: " + std::string(10000, 'h') + "\n" + article_text(subject);
    view(text, "\x1b");
    size_t longest;
    EXPECT_EQ(joined(&longest), without_line_ends(text));
    EXPECT_LE(longest, 79u);
    EXPECT_EQ(row(2).substr(0, 60), "Subject: " + std::string(49, 's') + "  ");
}

} // namespace
