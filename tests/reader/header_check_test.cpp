// The header checker the posting and mail tests rely on: it passes a good
// article and names each fault it is made for.
#include "tests/support/header_check.h"

#include <gtest/gtest.h>

namespace {

// The cases below each break one thing in this article, so it has to pass as it stands: the
// weekday fits the date, Lines matches the two body lines, and the three MIME fields cover the
// 8-bit body. It also holds forms that are easily refused by mistake: folded fields, both kinds of
// encoded word, and a Message-ID with a quoted left side and an address literal.
const std::string GOOD = "Path: wrenhost!fred\n"
                         "From: fred@wren.example.org (Fred =?UTF-8?Q?Q=C3=BC?= Public)\n"
                         "Newsgroups: comp.lang.c,comp.std.c\n"
                         "Subject: Re: =?UTF-8?B?R3LDvMOfZQ==?= and\n"
                         " =?UTF-8?Q?caf=C3=A9?= more\n"
                         "Message-ID: <735000000wrn@wren.example.org>\n"
                         "References: <1@a.b>\n <\"q\\\"x\"@[1.2.3.4]>\n"
                         "Date: Thu, 24 Dec 2026 09:53:25 +0000\n"
                         "MIME-Version: 1.0\n"
                         "Content-Type: text/plain; charset=UTF-8\n"
                         "Content-Transfer-Encoding: 8bit\n"
                         "Lines: 2\n"
                         "\n"
                         "caf\xc3\xa9\n"
                         "two\n";

// GOOD with one text replaced.
std::string with(const std::string& from, const std::string& to) {
    // Works on a copy, and replaces the first match only, so `from` has to be long enough to pick
    // out the right place.
    std::string article = GOOD;
    size_t at = article.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // A text that is not found gives the article back unchanged after the failed check above;
    // replace() would throw on npos.
    return at == std::string::npos ? article : article.replace(at, from.size(), to);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct FAULT_CASE {
    const char* name;
    std::string message;
    std::string fault; // a line of what the checker says
};

// GoogleTest finds this through the type's namespace and prints the short name in place of the
// case's contents.
void PrintTo(const FAULT_CASE& c, std::ostream* os) {
    *os << c.name;
}

class HeaderFaults : public ::testing::TestWithParam<FAULT_CASE> {};

TEST(HeaderCheck, a_good_article_and_its_decoded_subject) {
    EXPECT_EQ(header_faults(GOOD, MESSAGE_KIND::NEWS), "");
    // The fold in the field reads back as one blank. The literal is split before the "e" because
    // that letter is a hex digit and would be taken into the \x9f escape.
    EXPECT_EQ(decoded_field(GOOD, "Subject"), "Re: Gr\xc3\xbc\xc3\x9f"
                                              "e and caf\xc3\xa9 more");
    EXPECT_EQ(decoded_field(GOOD, "Newsgroups"), "comp.lang.c,comp.std.c");
}

TEST(HeaderCheck, a_mail_is_made_from_the_mail_arguments) {
    std::string mail =
        mail_message({"-s", "Re: x", "-a", "In-Reply-To: <1@a.b>", "bob@b.org"}, "hi\n");
    // The address comes last in the arguments but gives the first field; -s and -a make the
    // others. No Date, Path or Newsgroups is asked of a mail.
    EXPECT_EQ(mail, "To: bob@b.org\nSubject: Re: x\nIn-Reply-To: <1@a.b>\n\nhi\n");
    EXPECT_EQ(header_faults(mail, MESSAGE_KIND::MAIL), "");
    EXPECT_EQ(header_faults(mail_message({"bob@b.org"}, "hi\n"), MESSAGE_KIND::MAIL),
              "no Subject field\n");
    EXPECT_EQ(header_faults(mail_message({"-a", "In-Reply-To: 1@a.b", "-s", "x", "b@b.org"}, ""),
                            MESSAGE_KIND::MAIL),
              "In-Reply-To: not a Message-ID: 1@a.b\n");
}

TEST_P(HeaderFaults, each_fault_is_named) {
    std::string faults = header_faults(GetParam().message, MESSAGE_KIND::NEWS);
    // The newline makes the fault match up to the end of its line. Other faults reported beside it
    // do not fail the test.
    EXPECT_NE(faults.find(GetParam().fault + "\n"), std::string::npos) << faults;
}

// Several cases sit just past a limit or depend on a count. The long encoded word has 19 + 60 + 2
// = 81 characters against the 75 allowed. The long Subject line loses its fold and gains 50
// letters, which makes 119 against 76. The 999-character body line is one over, and the report
// quotes its first 40 characters. The cut character is the two bytes C3 A9 divided between two
// words, though each word must hold whole characters. The case without an end of header is a text
// of its own, not an edit of GOOD.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderFaults,
    ::testing::Values(
        FAULT_CASE{"two_digit_year", with("Dec 2026 09:53:25 +0000", "Dec 26 09:53:25 GMT"),
                   "Date not in the form \"Thu, 24 Dec 2026 09:53:25 +0000\": Thu, 24 Dec 26 "
                   "09:53:25 GMT"},
        FAULT_CASE{"wrong_weekday", with("Thu, 24", "Fri, 24"),
                   "Date: the weekday is not that date's: Fri, 24 Dec 2026 09:53:25 +0000"},
        FAULT_CASE{"no_date", with("Date: Thu, 24 Dec 2026 09:53:25 +0000\n", ""), "no Date field"},
        FAULT_CASE{"a_field_twice", with("Lines: 2\n", "Lines: 2\nLines: 2\n"),
                   "Lines given twice"},
        FAULT_CASE{"message_id_without_at", with("<735000000wrn@", "<735000000wrn"),
                   "Message-ID malformed:  <735000000wrnwren.example.org>"},
        FAULT_CASE{"references_with_a_blank_id", with("<1@a.b>\n", "<1@a.b> <x y@z>\n"),
                   "References: not a Message-ID: <x"},
        FAULT_CASE{"newsgroups_with_a_blank", with("comp.lang.c,comp", "comp.lang.c, comp"),
                   "Newsgroups with blanks: comp.lang.c, comp.std.c"},
        FAULT_CASE{"an_empty_group_name", with("comp.lang.c,comp", "comp..lang,comp"),
                   "Newsgroups: not a group name: comp..lang"},
        FAULT_CASE{"path_entry", with("Path: wrenhost!", "Path: wren host!"),
                   "Path: bad entry: wren host"},
        FAULT_CASE{"lines_count", with("Lines: 2", "Lines: 3"), "Lines: 3, the body has 2"},
        FAULT_CASE{
            "8bit_in_the_header", with("Subject: Re:", "Subject: R\xc3\xa9:"),
            "header line not printable ASCII: Subject: R\xc3\xa9: =?UTF-8?B?R3LDvMOfZQ==?= and"},
        FAULT_CASE{"an_empty_field",
                   with("Subject: Re: =?UTF-8?B?R3LDvMOfZQ==?= and\n "
                        "=?UTF-8?Q?caf=C3=A9?= more",
                        "Subject: "),
                   "Subject is empty"},
        FAULT_CASE{
            "a_long_encoded_word",
            with("=?UTF-8?Q?caf=C3=A9?=", "=?UTF-8?Q?caf=C3=A9" + std::string(60, 'x') + "?="),
            "Subject: an encoded word longer than 75 characters: =?UTF-8?Q?caf=C3=A9" +
                std::string(60, 'x') + "?="},
        FAULT_CASE{"a_character_cut_between_words",
                   with("=?UTF-8?Q?caf=C3=A9?=", "=?UTF-8?Q?caf=C3?= =?UTF-8?Q?=A9?="),
                   "Subject: an encoded word without whole UTF-8 characters: =?UTF-8?Q?caf=C3?="},
        FAULT_CASE{"a_long_line_with_encoded_words",
                   with(" and\n ", " and " + std::string(50, 'y') + " "),
                   "Subject: a line with encoded words longer than 76: Subject: Re: "
                   "=?UTF-8?B?R3LDvMOfZQ==?= and " +
                       std::string(50, 'y') + " =?UTF-8?Q?caf=C3=A9?= more"},
        FAULT_CASE{"broken_base64", with("R3LDvMOfZQ==", "R3LDvMOfZQ="),
                   "Subject: encoded text that does not decode: =?UTF-8?B?R3LDvMOfZQ=?="},
        FAULT_CASE{"no_mime_version", with("MIME-Version: 1.0\n", ""),
                   "8-bit text without MIME-Version: 1.0"},
        FAULT_CASE{"latin1_declared", with("charset=UTF-8", "charset=ISO-8859-1"),
                   "8-bit text without Content-Type: text/plain; charset=UTF-8"},
        FAULT_CASE{"a_body_that_is_not_utf8", with("caf\xc3\xa9\n", "caf\xe9\n"),
                   "a body declared UTF-8 is not UTF-8"},
        FAULT_CASE{"no_8bit_encoding", with("Content-Transfer-Encoding: 8bit\n", ""),
                   "an 8-bit body without Content-Transfer-Encoding: 8bit"},
        FAULT_CASE{"a_from_without_address", with("fred@wren.example.org (Fred", "fred (Fred"),
                   "From: no address:  fred (Fred =?UTF-8?Q?Q=C3=BC?= Public)"},
        FAULT_CASE{"a_line_too_long", with("two\n", std::string(999, 't') + "\n"),
                   "a line longer than 998 characters: " + std::string(40, 't') + "..."},
        FAULT_CASE{"no_end_of_header", "Path: a!b\nSubject: x", "no empty line ends the header"},
        FAULT_CASE{"not_a_field", with("Lines: 2\n", "Lines 2\n"), "not a header field: Lines 2"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
