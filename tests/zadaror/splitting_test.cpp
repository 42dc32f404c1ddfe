// The splitting and storing rules, on small hand-made batches whose filed
// bytes are known exactly.
#include "zadaror_fixture.h"

namespace {

using Splitting = ZadarorTest;

// Header rules: every line kept ("Lines:" too), the header ends only at
// the first empty line, a header "Path:" keeps its first word (a body line
// that begins with "Path:" is left alone), the Message-ID is the second
// word, separator-like lines get a blank.
const std::string FIRST_IN = "#! rnews 12\n"
                             "Path: feed.example!up.example!origin   more words\n"
                             "From: a@b.example\n"
                             "Lines: 3\n"
                             "Message-ID: <one@x> (comment)\n"
                             "Subject: first subject\n"
                             "Newsgroups: alt.unknown, comp.lang.c,sci.space\n"
                             "X-Later: still in the header\n"
                             "Subject: the later subject wins\n"
                             "\n"
                             "Body line\n"
                             "Path: quoted!path in the body\n"
                             "Subject: a body line is no subject\n"
                             "Message-ID: <body@x>\n"
                             "@@@@END is no end\n"
                             "@@@@end neither\n";
const std::string FIRST_STORED = "Path: wrenhost!feed.example!up.example!origin\n"
                                 "From: a@b.example\n"
                                 "Lines: 3\n"
                                 "Message-ID: <one@x> (comment)\n"
                                 "Subject: first subject\n"
                                 "Newsgroups: alt.unknown, comp.lang.c,sci.space\n"
                                 "X-Later: still in the header\n"
                                 "Subject: the later subject wins\n"
                                 "\n"
                                 "Body line\n"
                                 "Path: quoted!path in the body\n"
                                 "Subject: a body line is no subject\n"
                                 "Message-ID: <body@x>\n"
                                 " @@@@END is no end\n"
                                 " @@@@end neither\n";
// No "Newsgroups:" line: stored nowhere.
const std::string NO_GROUPS = "#! rnews 0\nSubject: no groups\nMessage-ID: <two@x>\n\nLost body\n";
// Only unknown groups and no Message-ID: junk, no history record.
const std::string TO_JUNK = "Newsgroups: alt.a,alt.b\n\nTo junk\n";
// A glued Message-ID has no second word; a group named twice gets two
// copies; body lines that hold "#! rnews" behind other text are the
// article's own (only a line that begins with it starts an article).
const std::string TWICE = "Message-ID:<glued@x>\nNewsgroups: rec.autos,REC.AUTOS\nSubject:no "
                          "blank\n\nbody\nsee the #! rnews 99 framing\n> #! rnews 5\n";
const std::string LAST = "Newsgroups: comp.std.c\n\nfinal line without a line end";

TEST_F(Splitting, the_older_header_rules_hold_and_every_article_with_groups_is_stored) {
    put_batch("b1", "lines before the first article\nin front #! rnews junk\n" + FIRST_IN +
                        NO_GROUPS + "#! rnews 5\n" + TO_JUNK + "#! rnews 1\n" + TWICE +
                        "#! rnews 9\n" + LAST);
    RUN_RESULT r = run();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, BANNER);
    EXPECT_EQ(r.out, processing("b1"));

    EXPECT_EQ(read_file(news.text("complang")), FIRST_STORED + ARTICLE_END);
    EXPECT_EQ(read_file(news.text("scispace")), FIRST_STORED + ARTICLE_END);
    EXPECT_EQ(read_file(news.index("complang")), index_line(0, 1, " the later subject wins\n"));
    EXPECT_EQ(read_file(news.index("scispace")), index_line(0, 1, " the later subject wins\n"));
    EXPECT_EQ(read_file(news.text("junk")), TO_JUNK + ARTICLE_END);
    EXPECT_EQ(read_file(news.index("junk")), index_line(0, 1, "-- no subject --\n"));
    EXPECT_EQ(read_file(news.text("recautos")), TWICE + ARTICLE_END + TWICE + ARTICLE_END);
    EXPECT_EQ(read_file(news.index("recautos")),
              index_line(0, 1, "no blank\n") + index_line(long(TWICE.size()) + 9, 2, "no blank\n"));
    EXPECT_EQ(read_file(news.text("compstd")), LAST + ARTICLE_END);
    EXPECT_EQ(news.active(), standard_active({{"comp.lang.c", 1},
                                              {"sci.space", 1},
                                              {"junk", 1},
                                              {"rec.autos", 2},
                                              {"comp.std.c", 1}}));
    EXPECT_EQ(read_file(news.file("history")),
              "<one@x> 700000000 comp.lang.c 00000001  sci.space 00000001  \n");
    EXPECT_FALSE(file_exists(batch_path("b1")));
    EXPECT_FALSE(file_exists(work() + "/$$item"));
    EXPECT_FALSE(file_exists(temp_host()));
}

TEST_F(Splitting, long_lines_are_stored_whole_and_long_values_are_cut) {
    const std::string word(700, 'p');
    const std::string padded =
        "X-Pad: " + std::string(503, 'x') + "\n"; // 510 characters and the line end
    const std::string mid = "<" + std::string(298, 'm') + ">";
    const std::string subject = "Subject: " + std::string(300, 's') + "\n";
    const std::string body = std::string(1500, 'b') + "\n";
    const std::string quoting = std::string(540, 'q') + " #! rnews 3 past the first piece\n";
    const std::string groups = "Newsgroups: sci.space,comp.lang.c\n";
    const std::string head = padded + groups + "Message-ID: " + mid + "\n" + subject;
    const std::string first = head + "\n" + body + quoting;
    // The kept 255 characters of this line end in "comp.lang.c", the start
    // of the name comp.lang.c++: a piece of a cut name is no group.
    const std::string cut_list =
        "Newsgroups: sci.space,alt." + std::string(217, 'f') + ",comp.lang.c++,rec.autos\n";
    const std::string second = cut_list + "Message-ID: <l2@x>\n\nsecond\n";
    put_batch("long",
              "#! rnews 1\nPath: " + word + " second words\n" + first + "#! rnews 2\n" + second);

    RUN_RESULT r = run();
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string stored = "Path: wrenhost!" + word + "\n" + first + ARTICLE_END;
    EXPECT_EQ(read_file(news.text("complang")), stored);
    EXPECT_EQ(read_file(news.text("scispace")), stored + second + ARTICLE_END);
    std::string subject_text = subject.substr(8);
    EXPECT_EQ(read_file(news.index("scispace")),
              index_line(0, 1, subject_text) +
                  index_line(long(stored.size()), 2, "-- no subject --\n"));
    EXPECT_EQ(news.active(), standard_active({{"comp.lang.c", 1}, {"sci.space", 2}}));
    EXPECT_EQ(read_file(news.file("history")),
              mid.substr(0, 255) + " 700000000 sci.space 00000001  comp.lang.c 00000001  \n" +
                  "<l2@x> 700000000 sci.space 00000002  \n");
}

TEST_F(Splitting, a_batch_without_articles_is_reported_and_deleted) {
    put_batch("b1", "no framing line at all\nPath: a!b\n");
    RUN_RESULT r = run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, processing("b1") + "zadaror: not a news file or no msgs found.\n");
    EXPECT_FALSE(file_exists(batch_path("b1")));
    EXPECT_EQ(news.active(), standard_active());
    EXPECT_FALSE(file_exists(work() + "/$$item"));
}

} // namespace
