#include "group_fixture.h"

#include <cstring>

namespace {

std::vector<std::string> rows(const ARTICLE* a) {
    std::vector<std::string> out;
    const TEXT_LINE* prev = nullptr;
    for (const TEXT_LINE* r = a->lines; r; prev = r, r = r->next) {
        EXPECT_EQ(r->last, prev);
        EXPECT_LE(std::strlen(r->text), 79u);
        out.push_back(r->text);
    }
    return out;
}

std::string joined(const ARTICLE* a) {
    std::string s;
    for (const std::string& r : rows(a)) s += r;
    return s;
}

int row_of(const ARTICLE* a, const TEXT_LINE* wanted) {
    int n = 0;
    for (const TEXT_LINE* r = a->lines; r; r = r->next, n++)
        if (r == wanted) return n;
    return -1;
}

class LoadArticle : public ::testing::Test {
  protected:
    void TearDown() override {
        if (article) free_article(article);
    }
    // Stores the text (and what follows it) and loads it from offset.
    ARTICLE* load(const std::string& text, int32_t offset = 0) {
        write_file(file(), text);
        article = load_article(file().c_str(), offset);
        return article;
    }
    ARTICLE* load_stored(const std::string& text) {
        return load(text + ARTICLE_END + article_text("Next"));
    }
    std::string file() { return dir / "group"; }

    TempDir dir;
    ARTICLE* article = nullptr;
};

TEST_F(LoadArticle, reads_up_to_the_separator_and_finds_the_body) {
    load_stored("Subject: x\nFrom:   Fred <f@x>\n\nline one\nline two\n");
    EXPECT_EQ(rows(article), (std::vector<std::string>{"Subject: x\n", "From:   Fred <f@x>\n", "\n",
                                                       "line one\n", "line two\n", "\n"}));
    EXPECT_EQ(row_of(article, article->body), 2);
    EXPECT_EQ(article->num_lines, 6);
    EXPECT_STREQ(article->from, "Fred <f@x>");
    EXPECT_STREQ(article->followup, "");
}

TEST_F(LoadArticle, starts_at_the_offset_and_reads_to_the_end_without_a_separator) {
    std::string first = "Subject: one\n\nfirst\n" + std::string(ARTICLE_END);
    load(first + "Subject: two\n\nsecond\n", static_cast<int32_t>(first.size()));
    EXPECT_EQ(joined(article), "Subject: two\n\nsecond\n");
}

TEST_F(LoadArticle, the_separator_is_compared_exactly) {
    load_stored("Subject: x\n\n@@@@end is no separator\n@@@@ENDING\n");
    EXPECT_EQ(joined(article), "Subject: x\n\n@@@@end is no separator\n");
}

// Only a line that begins with the separator ends the article: not the
// rest of a long line that the reader takes in pieces, and also not when
// the line before holds a zero byte.
TEST_F(LoadArticle, only_a_line_start_can_be_the_separator) {
    struct CASE {
        const char* what;
        std::string text;
        std::string rows_joined;
    };
    std::string long_line = std::string(254, 'a') + "@@@@END\n";
    std::string zero_line = std::string("zero \0 inside\n", 14);
    std::vector<CASE> cases = {
        {"a long line's rest", "Subject: x\n\n" + long_line + "more\n",
         "Subject: x\n\n" + long_line + "more\n\n"},
        {"a long line's rest at the last line", "Subject: x\n\n" + long_line,
         "Subject: x\n\n" + long_line + "\n"},
        {"after a line with a zero byte", "Subject: x\n\n" + zero_line, "Subject: x\n\nzero \n"},
    };
    for (const CASE& c : cases) {
        load_stored(c.text);
        EXPECT_EQ(joined(article), c.rows_joined) << c.what;
        free_article(article);
        article = nullptr;
    }
}

TEST_F(LoadArticle, only_header_rows_give_from_and_followup) {
    load_stored(
        "FROM: shouted@x\nFrom: first@x\nFollowup-To:  comp.lang.c,comp.std.c\nFrom: second@x\n"
        "\nFrom: body@x\nFollowup-To: alt.body\n");
    EXPECT_STREQ(article->from, "second@x");
    EXPECT_STREQ(article->followup, "comp.lang.c,comp.std.c");
}

TEST_F(LoadArticle, header_values_are_cut_to_their_fields) {
    load_stored("From: " + std::string(60, 'f') + "\nFollowup-To: " + std::string(60, 'g') +
                "\n\nbody\n");
    EXPECT_EQ(std::string(article->from), std::string(49, 'f'));
    EXPECT_EQ(std::string(article->followup), std::string(60, 'g'));
}

TEST_F(LoadArticle, without_a_from_header_the_placeholder_stays) {
    load_stored("Subject: x\n\nbody\n");
    EXPECT_STREQ(article->from, " ** none ** ");
}

TEST_F(LoadArticle, an_article_without_an_empty_line_has_no_body) {
    load("Subject: x\nno empty line here\n@@@@END\n");
    EXPECT_EQ(article->body, nullptr);
    EXPECT_EQ(rows(article).size(), 2u);
}

TEST_F(LoadArticle, an_article_without_text_is_one_empty_row) {
    for (const std::string& text : {std::string(ARTICLE_END).substr(1), std::string()}) {
        load(text);
        EXPECT_EQ(rows(article), std::vector<std::string>{""});
        EXPECT_EQ(article->num_lines, 1);
        EXPECT_EQ(article->body, nullptr);
        free_article(article);
    }
    article = load("Subject: x\n", 500);
    EXPECT_EQ(rows(article), std::vector<std::string>{""});
}

TEST_F(LoadArticle, a_text_file_that_cannot_be_opened_gives_none) {
    EXPECT_EQ(load_article((dir / "missing").c_str(), 0), nullptr);
}

struct WRAP_CASE {
    const char* what;
    std::string line;
    std::vector<size_t> lengths; // of the rows made from it
};

std::vector<WRAP_CASE> wrap_cases() {
    std::string path = "Path: ";
    for (int i = 0; path.size() < 120; i++) path += "host" + std::to_string(i) + "!";
    path += "not-for-mail\n";
    size_t last_bang = path.find_last_of('!', 79);
    std::string blank_at_79 = std::string(79, 'a') + " " + std::string(20, 'b') + "\n";
    std::string blank_at_51 = std::string(51, 'a') + " " + std::string(60, 'b') + "\n";
    std::string blank_at_50 = std::string(50, 'a') + " " + std::string(60, 'b') + "\n";
    return {
        {"short line", "short\n", {6}},
        {"79 characters with the line end", std::string(78, 'x') + "\n", {79}},
        {"80-character remainder", std::string(79, 'x') + "\n", {78, 2}},
        {"81 characters without a blank", std::string(80, 'x') + "\n", {50, 31}},
        {"120 characters without a blank", std::string(120, 'x') + "\n", {50, 71}},
        {"a Path line breaks before its last bang", path, {last_bang, path.size() - last_bang}},
        {"a blank at position 79", blank_at_79, {79, 22}},
        {"a blank at position 51", blank_at_51, {51, 62}},
        {"a blank at position 50 is too far left", blank_at_50, {50, 62}},
        {"254 characters and the line end", std::string(254, 'y') + "\n", {50, 50, 50, 50, 54, 1}},
        {"a second piece of exactly 80",
         std::string(254 + 79, 'z') + "\n",
         {50, 50, 50, 50, 54, 78, 2}},
    };
}

TEST_F(LoadArticle, long_lines_are_wrapped_into_rows_that_join_back) {
    for (const WRAP_CASE& c : wrap_cases()) {
        load_stored("Subject: w\n\n" + c.line + "end\n");
        std::vector<std::string> r = rows(article);
        std::vector<size_t> lengths;
        for (size_t i = 2; i < r.size() - 2; i++) lengths.push_back(r[i].size());
        EXPECT_EQ(lengths, c.lengths) << c.what;
        EXPECT_EQ(joined(article), "Subject: w\n\n" + c.line + "end\n\n") << c.what;
        EXPECT_EQ(row_of(article, article->body), 1) << c.what;
        free_article(article);
        article = nullptr;
    }
}

TEST_F(LoadArticle, a_path_line_wraps_with_the_bang_starting_the_next_row) {
    std::string path = "Path: ";
    for (int i = 0; path.size() < 100; i++) path += "relay" + std::to_string(i) + "!";
    path += "user\n";
    load_stored(path + "Subject: p\n\nbody\n");
    std::vector<std::string> r = rows(article);
    size_t bang = path.find_last_of('!', 79);
    EXPECT_EQ(r[0], path.substr(0, bang));
    EXPECT_EQ(r[1], path.substr(bang));
    EXPECT_EQ(r[1][0], '!');
}

// A header line of 254 characters (a long Path line, say) comes in two
// pieces, the second its line end alone; that row continues the line and
// the header goes on behind it.
TEST_F(LoadArticle, a_header_line_of_254_characters_does_not_end_the_header) {
    load_stored("Path: " + std::string(248, 'q') +
                "\nFrom: fred@x.org (Fred)\nMessage-ID: <7@x.org>\nReply-To: r@x.org\n"
                "Followup-To: alt.up\n\nbody\n");
    std::vector<std::string> r = rows(article);
    EXPECT_EQ(r[5], "\n");
    EXPECT_EQ(row_of(article, article->body), 10);
    EXPECT_STREQ(article->from, "fred@x.org (Fred)");
    EXPECT_STREQ(article->followup, "alt.up");
    char address[80], message_id[MESSAGE_ID_SIZE];
    get_reply_info(article, address, message_id);
    EXPECT_STREQ(address, "r@x.org");
    EXPECT_STREQ(message_id, "<7@x.org>");
}

// The screen cuts a long Message-ID line into rows; the Message-ID is
// taken whole from them, as the history and a References line need it.
TEST_F(LoadArticle, a_long_message_id_is_taken_whole_from_its_rows) {
    for (size_t length : {67, 120, 250}) {
        std::string id = "<" + std::string(length - 15, 'q') + "@x.example.org>";
        for (const char* blank : {" ", "  "}) {
            if (article) free_article(article);
            load_stored(std::string("From: fred@x.org\nMessage-ID:") + blank + id +
                        "\nSubject: s\n\nbody\n");
            ASSERT_GT(rows(article).size(), 5u);
            char address[80], message_id[MESSAGE_ID_SIZE];
            get_reply_info(article, address, message_id);
            EXPECT_EQ(message_id, id) << length;
            EXPECT_STREQ(address, "fred@x.org");
        }
    }
}

TEST_F(LoadArticle, tabs_are_expanded_to_the_next_multiple_of_eight) {
    load_stored("Subject: t\n\na\tb\n\tc\n12345678\td\n");
    EXPECT_EQ(rows(article)[2], "a       b\n");
    EXPECT_EQ(rows(article)[3], "        c\n");
    EXPECT_EQ(rows(article)[4], "12345678        d\n");
}

// A piece of 254 characters can grow past 255 by its tabs; it is kept
// whole, so a save gives back the line with its line end.
TEST_F(LoadArticle, a_line_that_tabs_make_longer_than_255_characters_is_kept_whole) {
    std::string line = "\tcc " + std::string(243, 'o') + "\n";
    std::string expanded = "        cc " + std::string(243, 'o') + "\n";
    load_stored("Subject: t\n\n" + line + "next\n");
    EXPECT_EQ(joined(article), "Subject: t\n\n" + expanded + "next\n\n");
    free_article(article);
    load_stored("Subject: t\n\n" + std::string(253, '\t') + "\n");
    EXPECT_EQ(joined(article), "Subject: t\n\n" + std::string(253 * 8, ' ') + "\n\n");
}

TEST(ExpandTabs, stops_at_the_limit) {
    char line[256];
    std::string tabs(40, '\t');
    std::snprintf(line, sizeof line, "%s", (tabs + "end\n").c_str());
    expand_tabs(line, 255);
    EXPECT_EQ(std::string(line), std::string(255, ' '));
    std::snprintf(line, sizeof line, "ab\tcd");
    expand_tabs(line, 5);
    EXPECT_EQ(std::string(line), "ab   ");
}

TEST_F(LoadArticle, rot13_twice_gives_back_the_body_and_leaves_the_header) {
    std::string text = "Subject: Secret\nFrom: Ann@X\n\nHello, World! abc xyz ABC XYZ 123 \xe9\n";
    load_stored(text);
    rot13_body(article);
    std::vector<std::string> r = rows(article);
    EXPECT_EQ(r[0], "Subject: Secret\n");
    EXPECT_EQ(r[1], "From: Ann@X\n");
    EXPECT_EQ(r[3], "Uryyb, Jbeyq! nop klm NOP KLM 123 \xe9\n");
    rot13_body(article);
    EXPECT_EQ(joined(article), text + "\n");
}

} // namespace
