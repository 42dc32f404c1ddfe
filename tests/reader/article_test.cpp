/*
 * Writes article text to a temporary group file, loads it with load_article and checks both forms
 * of the result: the stored bytes in text and size, and the linked rows made for the screen.
 * LoadArticle owns one article at a time; a new load or the teardown frees it, and pointers into
 * it such as body end with it. The helpers rows, bytes and row_of turn these structures into
 * values that compare in one step. Wrapping reuses the fixture for a table of long lines, and the
 * other tests cover separators, headers, tabs, line ends and rot13.
 */
#include "group_fixture.h"

#include "platform/unicode.h"
#include "reader/viewer/viewer.h"
#include "reader/viewer/wrap.h"

#include <cstring>

using namespace wrenrd;

namespace {

// Collects the row texts and on the way checks what must hold for every article: last points to
// the row before, null for the first, and no row is wider than 79 columns.
std::vector<std::string> rows(const ARTICLE* a) {
    std::vector<std::string> out;
    const TEXT_LINE* prev = nullptr;
    for (const TEXT_LINE* r = a->lines; r; prev = r, r = r->next) {
        EXPECT_EQ(r->last, prev);
        EXPECT_LE(text_columns(r->text, std::strlen(r->text)), 79) << r->text;
        out.push_back(r->text);
    }
    return out;
}

// The article's bytes, as saving writes them.
std::string bytes(const ARTICLE* a) {
    // The size is passed because the text may hold zero bytes, where a plain C string would stop.
    return std::string(a->text, a->size);
}

// Counts from 0 and gives -1 when the row is not in the list, which includes a null body.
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
        // my_stuff is shared by the tests in this program, so the character set is cleared for the
        // next one.
        my_stuff.charset[0] = 0;
    }
    // Stores the text (and what follows it) and loads it from offset.
    ARTICLE* load(const std::string& text, int32_t offset = 0) {
        // The article before is freed first, so rows or pointers taken from it must not be used
        // after another load.
        if (article) free_article(article);
        write_file(file(), text);
        article = load_article(file().c_str(), offset);
        return article;
    }
    ARTICLE* load_stored(const std::string& text) {
        // The separator begins with a line break of its own. An article whose text ends in a line
        // end therefore loads with one more "\n" and a last empty row.
        return load(text + ARTICLE_END + article_text("Next"));
    }
    std::string file() { return dir / "group"; }

    TempDir dir;
    ARTICLE* article = nullptr;
};

TEST_F(LoadArticle, reads_up_to_the_separator_and_finds_the_body) {
    load_stored("Subject: x\nFrom:   Fred <f@x>\n\nline one\nline two\n");
    EXPECT_EQ(rows(article), (std::vector<std::string>{"Subject: x", "From:   Fred <f@x>", "",
                                                       "line one", "line two", ""}));
    EXPECT_EQ(bytes(article), "Subject: x\nFrom:   Fred <f@x>\n\nline one\nline two\n\n");
    // The body starts at the empty line itself, not at the first line of text after it.
    EXPECT_EQ(row_of(article, article->body), 2);
    EXPECT_EQ(article->num_lines, 6);
    // The blanks after "From:" are skipped in the field, while the row keeps them.
    EXPECT_STREQ(article->from, "Fred <f@x>");
    EXPECT_STREQ(article->followup, "");
}

TEST_F(LoadArticle, starts_at_the_offset_and_reads_to_the_end_without_a_separator) {
    std::string first = "Subject: one\n\nfirst\n" + std::string(ARTICLE_END);
    // The offset is the length of the first article with its separator. At the end of the file no
    // separator adds a line break, so the bytes equal the stored text.
    load(first + "Subject: two\n\nsecond\n", static_cast<int32_t>(first.size()));
    EXPECT_EQ(bytes(article), "Subject: two\n\nsecond\n");
}

TEST_F(LoadArticle, the_separator_is_compared_exactly) {
    load_stored("Subject: x\n\n@@@@end is no separator\n@@@@ENDING\n");
    // Case matters, so "@@@@end" stays in the text. A line that merely starts with the separator
    // is enough, so "@@@@ENDING" ends the article.
    EXPECT_EQ(bytes(article), "Subject: x\n\n@@@@end is no separator\n");
}

// Only a line that begins with the separator ends the article: not the
// rest of a long line, and also not when the line before holds a zero
// byte, which the screen shows as a stand-in and saving keeps.
TEST_F(LoadArticle, only_a_line_start_can_be_the_separator) {
    struct CASE {
        const char* what;
        std::string text;
        std::string kept;
    };
    // 254 characters put the separator's text where reading in pieces of that length would begin a
    // new piece, which must not count as a line start.
    std::string long_line = std::string(254, 'a') + "@@@@END\n";
    // The length is given because the string would otherwise end at the zero byte: 5 characters,
    // the zero, 7 more and the line end make 14.
    std::string zero_line = std::string("zero \0 inside\n", 14);
    std::vector<CASE> cases = {
        {"a long line's rest", "Subject: x\n\n" + long_line + "more\n",
         "Subject: x\n\n" + long_line + "more\n\n"},
        {"a long line's rest at the last line", "Subject: x\n\n" + long_line,
         "Subject: x\n\n" + long_line + "\n"},
        {"after a line with a zero byte", "Subject: x\n\n" + zero_line,
         "Subject: x\n\n" + zero_line + "\n"},
    };
    for (const CASE& c : cases) {
        load_stored(c.text);
        EXPECT_EQ(bytes(article), c.kept) << c.what;
    }
    // The article of the last case is still loaded here.
    EXPECT_EQ(rows(article)[2], "zero \ufffd inside");
}

TEST_F(LoadArticle, only_header_rows_give_from_and_followup) {
    load_stored(
        "FROM: shouted@x\nFrom: first@x\nFollowup-To:  comp.lang.c,comp.std.c\nFrom: second@x\n"
        "\nFrom: body@x\nFollowup-To: alt.body\n");
    // The name is matched with its case, so "FROM:" is passed over. Of two From lines the later
    // one wins, and those in the body do not count.
    EXPECT_STREQ(article->from, "second@x");
    EXPECT_STREQ(article->followup, "comp.lang.c,comp.std.c");
}

TEST_F(LoadArticle, header_values_are_cut_to_their_fields) {
    load_stored("From: " + std::string(60, 'f') + "\nFollowup-To: " + std::string(60, 'g') +
                "\n\nbody\n");
    // The from field keeps 49 characters and the closing zero; followup takes all 60.
    EXPECT_EQ(std::string(article->from), std::string(49, 'f'));
    EXPECT_EQ(std::string(article->followup), std::string(60, 'g'));
}

TEST_F(LoadArticle, without_a_from_header_the_placeholder_stays) {
    load_stored("Subject: x\n\nbody\n");
    EXPECT_STREQ(article->from, " ** none ** ");
}

TEST_F(LoadArticle, an_article_without_an_empty_line_has_no_body) {
    // This uses load and not load_stored, whose separator would add an empty row that the test has
    // to do without.
    load("Subject: x\nno empty line here\n@@@@END\n");
    EXPECT_EQ(article->body, nullptr);
    EXPECT_EQ(rows(article).size(), 2u);
}

TEST_F(LoadArticle, an_article_without_text_is_one_empty_row) {
    // Without its first character, the line break, the separator stands at the very start of the
    // file; the second text is an empty file.
    for (const std::string& text : {std::string(ARTICLE_END).substr(1), std::string()}) {
        load(text);
        EXPECT_EQ(rows(article), std::vector<std::string>{""});
        EXPECT_EQ(article->num_lines, 1);
        EXPECT_EQ(article->body, nullptr);
    }
    // The offset lies beyond the end of the file, which also gives one empty row and not a
    // failure.
    load("Subject: x\n", 500);
    EXPECT_EQ(rows(article), std::vector<std::string>{""});
}

TEST_F(LoadArticle, a_text_file_that_cannot_be_opened_gives_none) {
    EXPECT_EQ(load_article((dir / "missing").c_str(), 0), nullptr);
}

struct WRAP_CASE {
    const char* what;
    std::string line;            // without its line end
    // These are screen columns, not bytes; the two differ for wide characters.
    std::vector<size_t> lengths; // of the rows made from it
};

std::vector<WRAP_CASE> wrap_cases() {
    std::string path = "Path: ";
    for (int i = 0; path.size() < 120; i++) path += "host" + std::to_string(i) + "!";
    path += "not-for-mail";
    // The search runs back from index 79. A bang there still leaves 79 characters for the first
    // row, and the bang itself moves to the next.
    size_t last_bang = path.find_last_of('!', 79);
    // Sixteen words fill 80 columns and the blank in the last one is dropped, leaving 79. Three
    // such rows use 240 of the 300 characters, and the last 60 keep their closing blank.
    std::string words;
    while (words.size() < 300) words += "word ";
    // The first character and 47 letters take 49 columns. A cut at 50 would split the next wide
    // character, so the row ends at 49 and the twenty left take 40.
    std::string wide = "\u4e2d" + std::string(47, 'x');
    for (int i = 0; i < 20; i++) wide += "\u5b57";
    // A line over 79 columns with no blank far enough to the right is cut after 50. 254 characters
    // give four rows of 50, and the 54 left fit in one.
    return {
        {"a short line", "short", {5}},
        {"79 characters fit one row", std::string(79, 'x'), {79}},
        {"80 characters without a blank", std::string(80, 'x'), {50, 30}},
        {"120 characters without a blank", std::string(120, 'x'), {50, 70}},
        {"a Path line breaks before its last bang", path, {last_bang, path.size() - last_bang}},
        {"a blank at column 80 ends the row",
         std::string(79, 'a') + " " + std::string(20, 'b'),
         {79, 20}},
        {"a blank at column 52", std::string(51, 'a') + " " + std::string(60, 'b'), {51, 60}},
        {"a blank at column 51 is too far left",
         std::string(50, 'a') + " " + std::string(60, 'b'),
         {50, 60}},
        {"254 characters", std::string(254, 'y'), {50, 50, 50, 50, 54}},
        {"words beyond 254 characters", words, {79, 79, 79, 60}},
        {"a wide character kept whole", wide, {49, 40}},
    };
}

// The test library finds this function through the type's namespace and prints the case's name in
// place of its raw bytes.
void PrintTo(const WRAP_CASE& c, std::ostream* os) {
    *os << c.what;
}

// LoadArticle is already a test class, so the parameter comes from the interface alone; a second
// test base would clash.
class Wrapping : public LoadArticle, public ::testing::WithParamInterface<WRAP_CASE> {};

TEST_P(Wrapping, one_row_when_it_fits_else_wrapped_at_blanks) {
    const WRAP_CASE& c = GetParam();
    load_stored("Subject: w\n\n" + c.line + "\nend\n");
    std::vector<std::string> r = rows(article);
    std::vector<size_t> lengths;
    std::string joined;
    // Rows 0 and 1 are the subject and the empty line, the last two "end" and the empty row from
    // the separator. What lies between comes from the line under test.
    for (size_t i = 2; i < r.size() - 2; i++) {
        lengths.push_back(static_cast<size_t>(text_columns(r[i].data(), r[i].size())));
        joined += r[i];
    }
    EXPECT_EQ(lengths, c.lengths);
    // Right lengths could hide lost or doubled characters, so the text is compared as well.
    std::string unblanked = c.line;
    std::erase(unblanked, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, unblanked); // only the blanks at a break are left out
    EXPECT_EQ(row_of(article, article->body), 1);
    EXPECT_EQ(r.back(), "");
    EXPECT_EQ(r[r.size() - 2], "end");
}

// Test names may hold letters, digits and underscores, so everything else is replaced. Two cases
// that differ only in other signs would get the same name.
INSTANTIATE_TEST_SUITE_P(Lines, Wrapping, ::testing::ValuesIn(wrap_cases()), [](const auto& info) {
    std::string name = info.param.what;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST_F(LoadArticle, a_path_line_wraps_with_the_bang_starting_the_next_row) {
    std::string path = "Path: ";
    for (int i = 0; path.size() < 100; i++) path += "relay" + std::to_string(i) + "!";
    path += "user";
    load_stored(path + "\nSubject: p\n\nbody\n");
    std::vector<std::string> r = rows(article);
    size_t bang = path.find_last_of('!', 79);
    EXPECT_EQ(r[0], path.substr(0, bang));
    EXPECT_EQ(r[1], path.substr(bang));
    // The first row begins a stored line and the second goes on with it; this difference lets code
    // put a wrapped line back together.
    EXPECT_TRUE(row_starts_line(article->lines));
    EXPECT_FALSE(row_starts_line(article->lines->next));
}

// A header line of 254 characters (a long Path line, say) takes several
// rows; the header goes on behind it.
TEST_F(LoadArticle, a_header_line_of_254_characters_does_not_end_the_header) {
    load_stored("Path: " + std::string(248, 'q') +
                "\nFrom: fred@x.org (Fred)\nMessage-ID: <7@x.org>\nReply-To: r@x.org\n"
                "Followup-To: alt.up\n\nbody\n");
    // The Path line takes rows 0 to 4, four of 50 columns and one of 54. Four more header lines
    // follow, so the empty line is row 9.
    EXPECT_EQ(row_of(article, article->body), 9);
    EXPECT_STREQ(article->from, "fred@x.org (Fred)");
    EXPECT_STREQ(article->followup, "alt.up");
    char address[80], message_id[MESSAGE_ID_SIZE];
    get_reply_info(article, address, message_id);
    // Reply-To goes before From; the next test has no Reply-To and gets the From address.
    EXPECT_STREQ(address, "r@x.org");
    EXPECT_STREQ(message_id, "<7@x.org>");
}

// The screen cuts a long Message-ID line into rows; the Message-ID is
// taken whole from the header line, as the history and a References line
// need it.
TEST_F(LoadArticle, a_long_message_id_is_taken_whole_from_its_line) {
    for (size_t length : {67, 120, 250}) {
        // The id is one character longer than length. Even the shortest, 68 characters behind the
        // 12 of "Message-ID: ", needs 80 columns and no longer fits one row.
        std::string id = "<" + std::string(length - 15, 'q') + "@x.example.org>";
        for (const char* blank : {" ", "  "}) {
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

TEST_F(LoadArticle, tabs_are_expanded_to_the_next_multiple_of_eight_columns) {
    load_stored("Subject: t\n\na\tb\n\tc\n12345678\td\n\u00e9\u4e2d\tx\n");
    EXPECT_EQ(rows(article)[2], "a       b");
    EXPECT_EQ(rows(article)[3], "        c");
    EXPECT_EQ(rows(article)[4], "12345678        d");
    // Stops are counted in columns: the two characters take 3, so the tab adds 5 blanks. Counting
    // their 5 bytes would add 3.
    EXPECT_EQ(rows(article)[5], "\u00e9\u4e2d     x");
    EXPECT_EQ(bytes(article).find("a\tb\n"), 12u); // saving keeps the tabs
}

// Lines that end in CR LF: the empty line "\r\n" ends the header, and no
// row shows the carriage return.
TEST_F(LoadArticle, crlf_line_ends_are_line_ends) {
    // The 79 letters fill a row exactly, so a carriage return counted as a column would wrap the
    // line.
    load_stored("From: fred@x.org\r\nSubject: c\r\n\r\nfirst\r\n" + std::string(79, 'w') + "\r\n");
    EXPECT_EQ(rows(article), (std::vector<std::string>{"From: fred@x.org", "Subject: c", "",
                                                       "first", std::string(79, 'w'), ""}));
    EXPECT_EQ(row_of(article, article->body), 2);
    EXPECT_STREQ(article->from, "fred@x.org");
    // The stored bytes keep their carriage returns; only the rows leave them out.
    EXPECT_EQ(bytes(article).substr(0, 18), "From: fred@x.org\r\n");
}

TEST(ExpandTabs, stops_at_the_limit) {
    char line[256];
    std::string tabs(40, '\t');
    std::snprintf(line, sizeof line, "%s", (tabs + "end\n").c_str());
    // Forty tabs would need 320 columns. The result stops at 255 blanks, which with the closing
    // zero fill the buffer of 256.
    expand_tabs(line, 255);
    EXPECT_EQ(std::string(line), std::string(255, ' '));
    std::snprintf(line, sizeof line, "ab\tcd");
    // The tab would reach column 8 but is cut at 5, and "cd" is lost.
    expand_tabs(line, 5);
    EXPECT_EQ(std::string(line), "ab   ");
}

TEST_F(LoadArticle, rot13_twice_gives_back_the_body_and_leaves_the_header) {
    std::string text = "Subject: Secret\nFrom: Ann@X\n\nHello, World! abc xyz ABC XYZ 123 \xe9\n";
    load_stored(text);
    // Both the rows and the stored bytes change, and only the letters A to Z in either case. The
    // byte \xe9 stays as it is, though its row shows it converted.
    rot13_body(article);
    std::vector<std::string> r = rows(article);
    EXPECT_EQ(r[0], "Subject: Secret");
    EXPECT_EQ(r[1], "From: Ann@X");
    EXPECT_EQ(r[3], "Uryyb, Jbeyq! nop klm NOP KLM 123 \u00e9");
    EXPECT_EQ(bytes(article), "Subject: Secret\nFrom: Ann@X\n\nUryyb, Jbeyq! nop klm NOP KLM 123 "
                              "\xe9\n\n");
    // Two shifts of 13 make the 26 letters of the alphabet, so the second call restores the text.
    rot13_body(article);
    EXPECT_EQ(bytes(article), text + "\n");
    EXPECT_EQ(rows(article)[3], "Hello, World! abc xyz ABC XYZ 123 \u00e9");
}

} // namespace
