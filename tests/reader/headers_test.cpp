// The header texts of posts and mail: encoded words, Message-IDs, UTF-8.
#include "newsstore/newsstore.h"
#include "reader/headers/headers.h"
#include "tests/support/header_check.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace wrenrd;

namespace {

// A Subject line of the text as a post writes it, in a message the header
// checker can take.
std::string subject_message(const std::string& text) {
    return "To: a@b.org\nSubject: " + encode_header_text(text, {9, true}) + "\n\n";
}

// Texts of words from a small alphabet of one- to four-byte characters,
// blanks (runs of them too) among them.
std::string random_text(std::mt19937& rng) {
    static const std::vector<std::string> pieces = {"a",
                                                    "Z",
                                                    "=",
                                                    "?",
                                                    "_",
                                                    "(",
                                                    "\"",
                                                    " ",
                                                    "  ",
                                                    "\xc3\xa9",
                                                    "\xce\xbb",
                                                    "\xe2\x98\x95",
                                                    "\xe4\xb8\xad",
                                                    "\xf0\x9f\x9a\xb2",
                                                    "word",
                                                    "Re:"};
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1), length(1, 40);
    std::string text;
    for (size_t n = length(rng); n > 0; n--) text += pieces[pick(rng)];
    return text;
}

// A word that begins with "=?" and ends with "?=".
bool looks_encoded(const std::string& text) {
    std::istringstream in(text);
    for (std::string word; in >> word;)
        if (word.size() >= 4 && word.rfind("=?", 0) == 0 && word.ends_with("?=")) return true;
    return false;
}

// Whatever the text, the lines stay within 76 characters, each encoded
// word within 75 and whole characters (the header checker), and the words
// give the text back.
TEST(EncodedWords, any_text_folds_into_whole_characters_and_reads_back) {
    std::mt19937 rng(15);
    for (int i = 0; i < 2000; i++) {
        std::string text = random_text(rng);
        if (text.front() == ' ' || text.back() == ' ') continue; // a field has no outer blanks
        if (looks_encoded(text)) continue;                       // typed so, it is read as one
        std::string message = subject_message(text);
        ASSERT_EQ(header_faults(message, MESSAGE_KIND::NEWS).find("Subject"), std::string::npos)
            << message;
        ASSERT_EQ(decoded_field(message, "Subject"), text) << message;
    }
}

TEST(EncodedWords, ascii_text_keeps_its_words_and_folds_only_when_long) {
    EXPECT_EQ(encode_header_text("a  plain (text) =?x?=", {9, true}), "a  plain (text) =?x?=");
    EXPECT_EQ(encode_header_text("Fred (the) Q\\", {30, true, true}), "Fred \\(the\\) Q\\\\");
    const std::string long_text = std::string(60, 'a') + " " + std::string(10, 'b') + " c";
    EXPECT_EQ(encode_header_text(long_text, {9, true}),
              std::string(60, 'a') + "\n " + std::string(10, 'b') + " c");
    EXPECT_EQ(encode_header_text(long_text, {9, false}), long_text);
}

// For mail the words stay on one line; each is still at most 75 long.
TEST(EncodedWords, unfolded_words_are_separated_by_blanks) {
    std::string text;
    for (int i = 0; i < 30; i++) text += "\xc3\xa9\xc3\xa8";
    std::string value = encode_header_text(text, {9, false});
    EXPECT_EQ(value.find('\n'), std::string::npos);
    std::string mail = mail_message({"-s", value, "a@b.org"}, "");
    EXPECT_EQ(header_faults(mail, MESSAGE_KIND::MAIL).find("Subject"), std::string::npos);
    EXPECT_EQ(decoded_field(mail, "Subject"), text);
}

TEST(EncodedWords, a_latin1_subject_is_taken_as_such) {
    EXPECT_EQ(encode_header_text("caf\xe9", {9, true}), "=?UTF-8?B?Y2Fmw6k=?=");
}

struct ID_CASE {
    const char* name;
    std::string word;
    bool valid;
};

void PrintTo(const ID_CASE& c, std::ostream* os) {
    *os << c.name;
}

class MessageIds : public ::testing::TestWithParam<ID_CASE> {};

TEST_P(MessageIds, only_a_well_formed_message_id_is_one) {
    EXPECT_EQ(is_message_id(GetParam().word), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Words, MessageIds,
    ::testing::Values(ID_CASE{"plain", "<1.2@a.b>", true},
                      ID_CASE{"atext_marks", "<a+b=c!#$%&'*/?^_`{|}~-@x.y>", true},
                      ID_CASE{"quoted_left", "<\"a\\\"b\"@x>", true},
                      ID_CASE{"literal_right", "<a@[10.1.2.3]>", true},
                      ID_CASE{"the_placeholder", " <none> ", false},
                      ID_CASE{"no_at", "<ab.cd>", false}, ID_CASE{"no_brackets", "a@b", false},
                      ID_CASE{"a_blank", "<a b@c>", false}, ID_CASE{"two_dots", "<a..b@c>", false},
                      ID_CASE{"a_leading_dot", "<.a@c>", false},
                      ID_CASE{"a_second_at", "<a@b@c>", false},
                      ID_CASE{"beyond_ascii", "<caf\xc3\xa9@c>", false},
                      ID_CASE{"250_characters", "<" + std::string(246, 'a') + "@b>", true},
                      ID_CASE{"251_characters", "<" + std::string(247, 'a') + "@b>", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(References, the_chain_keeps_its_first_and_last_ids_under_998_characters) {
    std::string ids;
    for (int i = 0; i < 40; i++) ids += "<" + std::to_string(i) + std::string(20, 'x') + "@a>\n\t";
    std::vector<std::string> chain = reference_chain(ids, "<last@a>");
    EXPECT_EQ(chain.front(), "<0" + std::string(20, 'x') + "@a>");
    EXPECT_EQ(chain.back(), "<last@a>");
    EXPECT_EQ(chain[chain.size() - 2], "<39" + std::string(20, 'x') + "@a>");
    size_t line = std::string("References: ").size() + references_value(chain, false).size();
    EXPECT_LT(line, 998u);
    EXPECT_GE(line + chain[1].size() + 1, 998u); // no more was taken out than needed
    EXPECT_EQ(unfold(references_value(chain, true)), references_value(chain, false));
}

// Without a Charset setting such a line is ISO-8859-1 read as
// Windows-1252, as the viewer reads it.
TEST(Utf8Text, only_lines_that_are_not_utf8_are_converted) {
    EXPECT_EQ(text_as_utf8("caf\xc3\xa9\nna\xefve\nplain"), "caf\xc3\xa9\nna\xc3\xafve\nplain");
    // an overlong form, a surrogate and a cut sequence are no UTF-8
    EXPECT_EQ(text_as_utf8("\xc0\xaf\n"), "\xc3\x80\xc2\xaf\n");
    EXPECT_EQ(text_as_utf8("\xed\xa0\x80\n"), "\xc3\xad\xc2\xa0\xe2\x82\xac\n");
    EXPECT_EQ(text_as_utf8("\xe2\x98"), "\xc3\xa2\xcb\x9c");
    EXPECT_FALSE(has_8bit("plain ~\x7f"));
    EXPECT_TRUE(has_8bit("\x80"));
}

// The user's own files (a signature, say) are in the character set the
// user set.
TEST(Utf8Text, a_line_that_is_not_utf8_is_read_in_the_charset_setting) {
    copy_text(my_stuff.charset, "KOI8-R", sizeof my_stuff.charset);
    EXPECT_EQ(text_as_utf8("\xf0\xd2\xc9\xd7\xc5\xd4\n\xc3\xa9\n"),
              "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n\xc3\xa9\n");
    copy_text(my_stuff.charset, "cp437", sizeof my_stuff.charset);
    EXPECT_EQ(text_as_utf8("\x82t\x82\n"), "\xc3\xa9t\xc3\xa9\n");
    my_stuff.charset[0] = 0;
}

TEST(ReplySubject, re_is_put_in_front_once) {
    EXPECT_EQ(reply_subject("wheels"), "Re: wheels");
    EXPECT_EQ(reply_subject(" re:RE: Re:  wheels"), "Re: wheels");
    EXPECT_EQ(reply_subject("Reply: wheels"), "Re: Reply: wheels");
}

} // namespace
