// Text as the screen takes it: UTF-8 apart and together, columns, letter
// case, and the system's converters into UTF-8.
#include "platform/charset.h"
#include "platform/unicode.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// utf8_next moves p itself, and the loop ends when p reaches end. It has to advance on malformed
// bytes too, or the loop would not finish.
std::vector<char32_t> characters(const std::string& text) {
    std::vector<char32_t> out;
    for (const char *p = text.data(), *end = p + text.size(); p < end;)
        out.push_back(utf8_next(&p, end));
    return out;
}

TEST(Utf8, well_formed_sequences_are_characters_and_every_other_byte_one_stand_in) {
    EXPECT_EQ(characters("a\u00fc\u20ac\U0001F600"),
              (std::vector<char32_t>{'a', 0xFC, 0x20AC, 0x1F600}));
    const std::vector<std::string> malformed = {
        "\xc0\xaf",         // an overlong "/"
        "\xed\xa0\x80",     // a surrogate
        "\xf4\x90\x80\x80", // beyond U+10FFFF
        "\xe2\x82",         // cut short
        "\x80",             // a continuation alone
        "\xff",
    };
    for (const std::string& m : malformed) {
        std::vector<char32_t> got = characters(m + "z");
        EXPECT_EQ(got.size(), m.size() + 1) << m.size();
        EXPECT_EQ(got.front(), STAND_IN);
        EXPECT_EQ(got.back(), U'z');
        EXPECT_FALSE(utf8_valid(m.data(), m.size()));
    }
    std::string out;
    for (char32_t ch : {U'a', U'\u00fc', U'\u20ac', U'\U0001F600', char32_t{0xD800}})
        utf8_append(out, ch);
    EXPECT_EQ(out, "a\u00fc\u20ac\U0001F600\ufffd");
    EXPECT_TRUE(all_ascii("plain text", 10));
    EXPECT_FALSE(all_ascii("plain t\xe9xt", 10));
}

TEST(Columns, wide_characters_take_two_marks_none_and_controls_cannot_be_shown) {
    EXPECT_EQ(char_columns(U'a'), 1);
    EXPECT_EQ(char_columns(U'\u00e9'), 1);
    EXPECT_EQ(char_columns(U'\u4e2d'), 2);
    EXPECT_EQ(char_columns(U'\u2615'), 2);
    EXPECT_EQ(char_columns(U'\u0308'), 0);
    // -1 keeps a control character apart from a combining mark, which can be shown but takes no
    // column.
    EXPECT_EQ(char_columns(U'\x01'), -1);
    EXPECT_EQ(char_columns(U'\u0085'), -1);
    std::string text = "\u4e2d\u6587 na\u0308ive";
    // Two wide characters make 4 columns, the blank and the five letters 6, and the mark none: 10
    // columns from 14 bytes.
    EXPECT_EQ(text_columns(text.data(), text.size()), 10);
    // The limit is in columns, the result in bytes. Seven columns reach the "a" at byte 9, and its
    // two-byte mark brings the result to 11.
    EXPECT_EQ(fit_columns(text.data(), text.size(), 3), 3u);  // the second would need column 4
    EXPECT_EQ(fit_columns(text.data(), text.size(), 7), 11u); // the mark goes with its "a"
}

TEST(LetterCase, searches_fold_every_alphabet) {
    std::string text = "K\u00d6LN \u0416\u0418\u0417\u041d\u042c \u03a3\u039f\u03a6\u0399\u0391";
    std::u32string folded = folded_text(text.data(), text.size());
    std::string back;
    for (char32_t ch : folded) utf8_append(back, ch);
    EXPECT_EQ(back, "k\u00f6ln \u0436\u0438\u0437\u043d\u044c \u03c3\u03bf\u03c6\u03b9\u03b1");
}

TEST(Charset, the_system_s_converters_give_well_formed_utf8) {
    // The literal is split after \x81 because a "b" directly behind it would be read as another
    // hex digit.
    struct CASE {
        const char* charset;
        std::string in, out;
    } cases[] = {
        {"ISO-8859-15", "5 \xa4", "5 \u20ac"},
        {"KOI8-R", "\xcd\xc9\xd2", "\u043c\u0438\u0440"},
        {"WINDOWS-1252",
         "a\x81"
         "b",
         "a\ufffd"
         "b"}, // a byte the set lacks
        {"UTF-8", "\xf4\xbe\xbe\xbe!",
         "\ufffd\ufffd\ufffd\ufffd!"},              // no sequence of old UTF-8 gets through
        {"EUC-JP", "\xc6\xfc\xcb", "\u65e5\ufffd"}, // cut short
    };
    for (const CASE& c : cases) {
        std::string out = "kept ";
        EXPECT_TRUE(convert_to_utf8(c.charset, c.in.data(), c.in.size(), out)) << c.charset;
        EXPECT_EQ(out, "kept " + c.out) << c.charset;
    }
}

TEST(Charset, a_name_the_system_lacks_or_one_that_reaches_further_is_refused) {
    std::string out;
    // Besides an unknown name these hold a converter option, a path, nothing at all and a stray
    // bracket.
    for (const char* name : {"no-such-set", "UTF-8//TRANSLIT", "../UTF-8", "", "UTF)8"}) {
        EXPECT_FALSE(charset_known(name)) << name;
        EXPECT_FALSE(convert_to_utf8(name, "x", 1, out)) << name;
    }
    // A refused name must leave out untouched.
    EXPECT_EQ(out, "");
    // The case of a name does not matter: the table above has the same set in capitals.
    EXPECT_TRUE(charset_known("koi8-r"));
}

} // namespace
