// Text as the screen shows it: character sets, encoded words, transfer
// encodings and what an article's header says about its body.
#include "reader/mime/mime.h"

#include "newsstore/newsstore.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace wrenrd;

namespace {

// The label goes through charset_of_label first, so each case tests the lookup of the name
// together with the decoding of the bytes.
std::string decoded(const std::string& bytes, const char* label) {
    std::string out;
    decode_text(bytes.data(), bytes.size(), charset_of_label(label, std::strlen(label)), out);
    return out;
}

// raw is the character set for the bytes outside encoded words; an encoded word names its own.
std::string header(const std::string& value, const TEXT_CHARSET& raw = UNDECLARED_TEXT) {
    std::string out;
    decode_header_value(value.data(), value.size(), raw, out);
    return out;
}

class Mime : public ::testing::Test {
  protected:
    // The Charset setting is global, so a test that changes it would alter how undeclared text is
    // read in the tests after it.
    void TearDown() override { my_stuff.charset[0] = 0; }
    static void set_charset(const char* name) {
        copy_text(my_stuff.charset, name, sizeof my_stuff.charset);
    }
};

TEST_F(Mime, text_is_read_in_the_character_set_its_label_names) {
    struct CASE {
        const char* label;
        // A literal is split where a letter from a to f follows a hex escape: unsplit, "\xdfe"
        // would be read as one escape and not as a byte and an "e".
        std::string bytes, shown;
    } cases[] = {
        {"ISO-8859-1",
         "Gr\xfc\xdf"
         "e aus K\xf6ln caf\xe9",
         "Grüße aus Köln café"},
        {"iso-8859-1", "K\xf6ln \x96 caf\xe9", "Köln – café"}, // the dash of Windows-1252
        {"windows-1252", "\x93quoted\x94 \x80", "“quoted” €"},
        {"ISO-8859-15", "Preis: 5 \xa4", "Preis: 5 €"},
        {"KOI8-R", "\xf0\xd2\xc9\xd7\xc5\xd4, \xcd\xc9\xd2", "Привет, мир"},
        {"iso-8859-7", "\xca\xe1\xeb\xe7\xec\xdd\xf1\xe1", "Καλημέρα"},
        {"UTF-8",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x98\x95",
         "Grüße ☕"},
        {"utf-8", "bad \xc3( end", "bad \ufffd( end"},
        {"Shift_JIS", "\x93\xfa\x96\x7b", "日本"},
        {"cp437", "\x81\x84 \x18\x01 \xe0", "üä ↑☺ α"},
    };
    // In the malformed case, C3 opens a two-byte character but "(" cannot continue it, so one
    // U+FFFD stands for C3 alone and "(" is still shown.
    for (const CASE& c : cases) EXPECT_EQ(decoded(c.bytes, c.label), c.shown) << c.label;
}

TEST_F(Mime, undeclared_text_is_utf8_when_it_is_well_formed_else_the_setting_s_set) {
    // The label us-ascii counts as no declaration: C3 A9 is well-formed UTF-8 and is read as that.
    EXPECT_EQ(decoded("caf\xc3\xa9", "us-ascii"), "café");
    EXPECT_EQ(decoded("caf\xe9", "us-ascii"), "café"); // the ISO-8859-1 default
    EXPECT_EQ(decoded("caf\xe9", "x-no-such-set"), "café");
    EXPECT_EQ(decoded("caf\xe9", ""), "café");
    // CD would open a two-byte character and C9 cannot continue it, so this is no UTF-8 and the
    // setting decides.
    set_charset("KOI8-R");
    EXPECT_EQ(decoded("\xcd\xc9\xd2", ""), "мир");
    EXPECT_EQ(decoded("\xcd\xc9\xd2", "ISO-8859-1"), "ÍÉÒ"); // a declaration counts first
    set_charset("cp437");
    EXPECT_EQ(decoded("\x81\x18", ""), "ü↑");
    // A setting that names no known set behaves like an empty one.
    set_charset("no-such-set");
    EXPECT_EQ(decoded("caf\xe9", ""), "café");
}

TEST_F(Mime, a_byte_the_set_lacks_becomes_one_stand_in) {
    EXPECT_EQ(decoded("a\x81z", "windows-1252"), "a\ufffdz");
    EXPECT_EQ(decoded("\x1b$B", "ISO-2022-JP"), "");                // a shift alone
    // After the shift, the bytes "$3" are one two-byte character, U+3053; the last "$" is half of
    // another and becomes a single U+FFFD.
    EXPECT_EQ(decoded("\x1b$B$3$", "ISO-2022-JP"), "\u3053\ufffd"); // cut short
}

TEST_F(Mime, encoded_words_are_decoded_and_the_blanks_between_them_dropped) {
    // Only blanks between two encoded words go. In "one_?= two" the underscore is a blank of the
    // word and the one before "two" is kept, hence two blanks. A decoded line feed (=0A) becomes a
    // blank, so the value stays one line, and a malformed word is shown as it stands.
    struct CASE {
        std::string value, shown;
    } cases[] = {
        {"=?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=", "Grüße aus Köln"},
        {"=?utf-8?q?caf=c3=a9?=", "café"},
        {"=?ISO-8859-1?B?R3L832U=?=", "Grüße"},
        {"=?UTF-8?B?R3LDvMOfZSDigJMgbmHDr3ZlIGNhZsOpIOKYlQ==?=", "Grüße – naïve café ☕"},
        {"Re: =?ISO-8859-15?Q?5_=A4?= each", "Re: 5 € each"},
        {"=?UTF-8?Q?a?= =?UTF-8?Q?b?=\r\n =?UTF-8?Q?c?=", "abc"},
        {"=?UTF-8?Q?one_?= two", "one  two"},
        {"=?KOI8-R?B?8NLJ18XU?=", "Привет"},
        {"=?UTF-8*de?Q?Stra=C3=9Fe?=", "Straße"},
        {"=?UTF-8?Q?line=0Aend?=", "line end"},
        {"=?UTF-8?X?nope?= =?UTF-8?Q?no end", "=?UTF-8?X?nope?= =?UTF-8?Q?no end"},
        {"=?no-such-set?Q?caf=E9?=", "café"},
        {"=?? =?UTF-8??x?= a=?b", "=?? =?UTF-8??x?= a=?b"},
        {"Fred \xc3\x9c <f@x>", "Fred Ü <f@x>"},
    };
    for (const CASE& c : cases) EXPECT_EQ(header(c.value), c.shown) << c.value;
    // F6 is Ж in KOI8-R; the ASCII letters around it are the same in both sets.
    EXPECT_EQ(header("K\xf6ln", charset_of_label("koi8-r", 6)), "KЖln");
}

TEST_F(Mime, quoted_printable_and_base64_give_back_their_bytes) {
    std::string out;
    // Covers both soft line ends ("=\n" and "=\r\n"), blanks at a line's end, which are dropped,
    // and "=" without two hex digits, which stays as text.
    std::string qp = "Gr=FC=DFe aus K=F6ln =96 caf=E9\nsoft=\n break=3D=\r\nend  \n= bad =4\n";
    decode_quoted_printable(qp.data(), qp.size(), out);
    EXPECT_EQ(out, "Gr\xfc\xdf"
                   "e aus K\xf6ln \x96 caf\xe9\nsoft break=end\n= bad =4\n");
    out.clear();
    // Line ends of either kind inside the base64 text are passed over.
    std::string b64 = "5pel5pys6Kqe\r\n44Gu44OG44K5\n44OI\n";
    decode_base64(b64.data(), b64.size(), out);
    EXPECT_EQ(out, "日本語のテスト");
    out.clear();
    // R3L8 gives the bytes 47 72 FC; the "=" ends the data, so "junk" adds nothing.
    decode_base64("R3L8=junk", 9, out);
    EXPECT_EQ(out, "Gr\xfc");
}

TEST_F(Mime, the_header_says_how_a_plain_text_body_is_read) {
    struct CASE {
        const char* what;
        std::string header;
        TEXT_CHARSET::KIND kind;
        // The name is the set used and not the label as written: utf-8 gives UTF-8, and iso-8859-1
        // gives WINDOWS-1252, which also has characters for 80 to 9F.
        const char* name;
        TRANSFER transfer;
    } cases[] = {
        {"nothing declared", "Subject: x\n\n", TEXT_CHARSET::UNDECLARED, "", TRANSFER::IDENTITY},
        {"a quoted charset", "Content-Type: text/plain; charset=\"KOI8-R\"\n\n",
         TEXT_CHARSET::NAMED, "KOI8-R", TRANSFER::IDENTITY},
        {"a folded line and other letter case",
         "content-type: Text/Plain;\n\tformat=flowed;\r\n CharSet=utf-8\r\n"
         "Content-Transfer-Encoding: Quoted-Printable\r\n\r\n",
         TEXT_CHARSET::NAMED, "UTF-8", TRANSFER::QUOTED_PRINTABLE},
        {"base64 without a type",
         "Content-Transfer-Encoding: base64\nContent-Type: text/plain; charset=iso-8859-1\n",
         TEXT_CHARSET::NAMED, "WINDOWS-1252", TRANSFER::BASE64},
        {"a multipart body is shown as stored",
         "Content-Type: multipart/mixed; boundary=x\nContent-Transfer-Encoding: base64\n",
         TEXT_CHARSET::UNDECLARED, "", TRANSFER::IDENTITY},
        {"US-ASCII declares nothing", "Content-Type: text/plain; charset=us-ascii\n",
         TEXT_CHARSET::UNDECLARED, "", TRANSFER::IDENTITY},
        {"a name that could reach further", "Content-Type: text/plain; charset=UTF-8//TRANSLIT\n",
         TEXT_CHARSET::UNDECLARED, "", TRANSFER::IDENTITY},
    };
    for (const CASE& c : cases) {
        BODY_FORM form = body_form(c.header.data(), c.header.size());
        EXPECT_EQ(form.charset.kind, c.kind) << c.what;
        EXPECT_STREQ(form.charset.name, c.name) << c.what;
        EXPECT_EQ(form.transfer, c.transfer) << c.what;
    }
}

TEST_F(Mime, a_header_field_is_found_whole_with_its_continuation_lines) {
    // Only the line ends go; the blanks or the tab that open a continuation line stay in the
    // value, so "one\n  two" keeps two blanks.
    std::string head = "Subject: one\n  two\r\n\tthree\nX-Subject: no\nFrom: f\n";
    std::string value;
    ASSERT_TRUE(header_field(head.data(), head.size(), "subject", value));
    EXPECT_EQ(value, "one  two\tthree");
    // The name must match up to the colon in any letter case; a mere beginning of it finds
    // nothing.
    EXPECT_FALSE(header_field(head.data(), head.size(), "Subj", value));
    ASSERT_TRUE(header_field(head.data(), head.size(), "From", value));
    EXPECT_EQ(value, "f");
}

} // namespace

namespace {

BODY_FORM form_of(const std::string& header) {
    return body_form(header.data(), header.size());
}

// An empty header declares nothing, so the body is then read as stored.
std::vector<std::string> body_lines(const std::string& body, const std::string& header) {
    return body_text_lines(body.data(), body.size(), form_of(header));
}

using Lines = std::vector<std::string>;

// The lines that quotes and forwards take: decoded, without their line
// ends, each line of the text one line.
TEST_F(Mime, a_body_is_read_as_lines_of_text) {
    // An empty line gives an empty string, and a last line without a line end still counts.
    EXPECT_EQ(body_lines("a\r\nb\n\nc", ""), (Lines{"a", "b", "", "c"}));
    EXPECT_EQ(
        body_lines("caf=C3=A9 and=\n more\n", "Content-Transfer-Encoding: quoted-printable\n"),
        (Lines{"café and more"}));
    // Lines are split after decoding: this one stored line holds "caf\xe9\nnext\n" and gives two.
    EXPECT_EQ(body_lines("Y2Fm6QpuZXh0Cg==\n", "Content-Type: text/plain; charset=iso-8859-1\n"
                                               "Content-Transfer-Encoding: BASE64\n"),
              (Lines{"café", "next"}));
    // EBCDIC's line feed is no byte 10: decoded, it ends a line all the same
    EXPECT_EQ(body_lines("\x81\x25\x82\n", "Content-Type: text/plain; charset=IBM037\n"),
              (Lines{"a", "b"}));
}

} // namespace
