/*
 * Feeds short article headers to get_reply_info and single lines to extract_address, and compares
 * the texts they leave in the caller's buffers. One parameterised test runs over the rows of a
 * table, each holding an article with the address and Message-ID expected from it, so a new header
 * form needs a new row and no new code. The direct test of extract_address covers the cut itself
 * and the greatest length it takes.
 */
#include "compose_fixture.h"
#include "reader/viewer/viewer.h"

using namespace wrenrd;

namespace {

// A local part of 100 characters: the address (113) is longer than a row.
const std::string LONG_LOCAL = std::string(100, 'l');
// Longer than any mail system takes (300 characters).
const std::string TOO_LONG = std::string(280, 't') + "@far.example.com";

struct REPLY_CASE {
    const char* name;
    std::string article;
    std::string address;
    std::string message_id;
};

const REPLY_CASE reply_cases[] = {
    {"address in angle brackets", "From: Fred Smith <fred@x.org>\nMessage-ID: <1@x.org>\n\nbody\n",
     "fred@x.org", "<1@x.org>"},
    {"address before a name in parentheses", "From: fred@x.org (Fred Smith)\n\n", "fred@x.org",
     " <none> "},
    {"address after a quoted name", "From: \"Smith, Fred\"<fred@x.org>\n\n", "fred@x.org",
     " <none> "},
    {"no at sign gives the first word", "From: fred   Smith\n\n", "fred", " <none> "},
    {"the first of two From rows", "From: a@one.org\nFrom: b@two.org\n\n", "a@one.org", " <none> "},
    {"Reply-To after From wins", "From: a@one.org\nReply-To: r@reply.org\n\n", "r@reply.org",
     " <none> "},
    {"Reply-To before From wins", "Reply-To: r@reply.org\nFrom: a@one.org\n\n", "r@reply.org",
     " <none> "},
    {"header names in any letter case", "REPLY-TO: r@reply.org\nMessage-id: <2@x>\n\n",
     "r@reply.org", "<2@x>"},
    {"a longer header name is not Reply-To", "From: a@one.org\nReply-Tone: r@reply.org\n\n",
     "a@one.org", " <none> "},
    {"rows after the header are not looked at",
     "Subject: s\n\nFrom: a@one.org\nMessage-ID: <3@x>\n", " < no name > ", " <none> "},
    {"an empty From row keeps the placeholder", "From:\n\n", " < no name > ", " <none> "},
    {"a Message-ID without a word is kept as it is", "Message-ID:\n\n", " < no name > ", ""},
    {"a long address is taken whole", "From: Some Body <" + LONG_LOCAL + "@x.example.org>\n\n",
     LONG_LOCAL + "@x.example.org", " <none> "},
    {"a long address before a name in parentheses",
     "From: " + LONG_LOCAL + "@x.example.org (Some)\n\n", LONG_LOCAL + "@x.example.org",
     " <none> "},
    {"a long word without at sign is taken whole", "From: " + LONG_LOCAL + " (Some)\n\n",
     LONG_LOCAL, " <none> "},
    {"an address too long is no address", "From: Some Body <" + TOO_LONG + ">\n\n", " < no name > ",
     " <none> "},
    {"a Reply-To too long leaves the From address",
     "From: a@one.org\nReply-To: " + TOO_LONG + "\n\n", "a@one.org", " <none> "},
};

// GoogleTest finds this through the namespace of REPLY_CASE and prints the case name in a failure;
// without it the parameter would be shown as raw bytes.
void PrintTo(const REPLY_CASE& c, std::ostream* os) {
    *os << c.name;
}

class ReplyInfo : public ::testing::TestWithParam<REPLY_CASE> {};

TEST_P(ReplyInfo, finds_the_reply_address_and_the_message_id) {
    TestArticle article(GetParam().article);
    char address[ADDRESS_SIZE], message_id[MESSAGE_ID_SIZE];
    get_reply_info(article.get(), address, message_id);
    EXPECT_EQ(address, GetParam().address);
    EXPECT_EQ(message_id, GetParam().message_id);
}

INSTANTIATE_TEST_SUITE_P(, ReplyInfo, ::testing::ValuesIn(reply_cases), [](const auto& info) {
    std::string name = info.param.name;
    // Test names may hold only letters, digits and underscores, so "Reply-To after From wins"
    // becomes Reply_To_after_From_wins. Two names that differ only in punctuation would clash. The
    // cast keeps a negative char out of isalnum, where it is undefined.
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST(ExtractAddress, cuts_the_address_around_the_at_sign_or_gives_none) {
    char address[ADDRESS_SIZE];
    EXPECT_STREQ(extract_address("To: <a.b@c.org>, x", address), "a.b@c.org");
    EXPECT_STREQ(extract_address("name (x@y) more", address), "x@y");
    EXPECT_STREQ(extract_address("\"Name\"x@y\"z", address), "x@y");
    EXPECT_STREQ(extract_address("@", address), "@");
    EXPECT_EQ(extract_address("From: nobody\n", address), nullptr);
    // The limit lies at 255 characters: 254 and 255 are taken whole, while 256 give a null pointer
    // and not a shortened address.
    const std::string longest = std::string(240, 'l') + "@x.example.org"; // 254
    EXPECT_EQ(extract_address(("<" + longest + ">").c_str(), address), longest);
    EXPECT_EQ(extract_address(("<" + longest + "m>").c_str(), address), longest + "m");
    EXPECT_EQ(extract_address(("<" + longest + "mm>").c_str(), address), nullptr);
}

} // namespace
