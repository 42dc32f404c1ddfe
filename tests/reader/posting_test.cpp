#include "compose_fixture.h"
#include "tests/support/faults.h"

#include "tests/support/store_rules.h"

namespace {

using V = std::vector<std::string>;

const std::string SEPARATOR(20, '\x01');
const std::string QUOTE = "\nIn article <42@far.example.com> ann@far.example.com writes:\n\n"
                          " > \n > Round ones\n > are best.\n";

struct HEADER {
    std::string groups;
    std::string subject;
    int lines;
    std::string references = "";
    std::string id = "735000000";
    std::string date = "Fri, 16 Apr 93 22:40:00";
    bool reply_to = true;
};

std::string header(const HEADER& h) {
    return "Path: wrenhost!fred\n"
           "From: fred@wren.example.org (Fred Q Public)\n"
           "Newsgroups: " +
           h.groups +
           "\n"
           "Subject: " +
           h.subject +
           "\n"
           "Distribution: world\n"
           "Message-ID: <" +
           h.id + "wrn@wren.example.org>\n" +
           (h.references.empty() ? "" : "References: " + h.references + "\n") + "Date: " + h.date +
           " GMT\n"
           "Organization: Wrenfeld Test Site\n" +
           (h.reply_to ? "Reply-To: fred@wren.example.org\n" : "") +
           "Lines: " + std::to_string(h.lines) + "\n\n";
}

class Posting : public ComposeTest {
  protected:
    // A new article to the proposed group: "y" to the group, the subject
    // typed, then the keys of the send-or-edit question (and after).
    void post_new(const char* group, const std::string& subject, const std::string& keys) {
        con_script_keys("y");
        con_script_line(subject);
        con_script_keys(keys);
        char buffer[80] = "";
        post_article(nullptr, group, buffer, sizeof buffer);
    }
    std::string text(const char* gp_file) const { return read_file(news->text(gp_file)); }
    std::string index(const char* gp_file) const { return read_file(news->index(gp_file)); }
    // Nothing of a post is anywhere: no number taken, no copy, no log, no job.
    void expect_nothing_stored() const {
        EXPECT_FALSE(file_exists(news->file("nseq")));
        EXPECT_FALSE(file_exists(news->file("post.log")));
        EXPECT_EQ(text("complang") + index("complang") + text("junk"), "");
        EXPECT_EQ(news->active(), NewsDir().active());
        EXPECT_FALSE(ran("uucp", 1));
        EXPECT_TRUE(left_behind().empty());
    }
};

TEST_F(Posting, a_new_article_is_stored_logged_and_queued_as_two_uucp_jobs) {
    const std::string signature = "-- \nFred, " + std::string(200, 's') + "\n";
    write_file(news->root() + "/home/sig.txt", signature);
    set_body("first line\nsecond line\n");
    char subject[80] = "";
    con_script_keys("y");
    con_script_line("Hello world");
    con_script_keys("s");
    post_article(nullptr, "comp.lang.c", subject, sizeof subject);

    const std::string article =
        header({"comp.lang.c", "Hello world", 2}) + "first line\nsecond line\n";
    EXPECT_EQ(seen(1), signature);
    EXPECT_EQ(args("edit", 1), (V{"post.tmp"}));
    EXPECT_EQ(args("uucp", 1), (V{"-C", "D.wre", "uunet!D.wrenhost0000"}));
    EXPECT_EQ(recorded("uucp.1.file"), article);
    EXPECT_EQ(args("uucp", 2), (V{"-C", "X.wre", "uunet!X.wrenhost0000"}));
    EXPECT_EQ(recorded("uucp.2.file"),
              "U news wrenhost\nZ\nF D.wrenhost0000\nI D.wrenhost0000\nC rnews\n");
    EXPECT_FALSE(ran("uucp", 3));
    EXPECT_EQ(text("complang"), article + "\n@@@@END\n");
    EXPECT_EQ(index("complang"), "00000000 00000001 735000000 Hello world\n");
    EXPECT_NE(news->active().find("comp.lang.c complang 00000000 00000001\n"), std::string::npos);
    EXPECT_EQ(find_news_group("comp.lang.c")->hi_num, 1);
    EXPECT_EQ(read_file(news->file("post.log")), SEPARATOR + "\n" + article);
    EXPECT_EQ(read_file(news->file("nseq")), "0");
    EXPECT_EQ(read_file(news->file("history")), "");
    EXPECT_STREQ(subject, "Hello world");
    EXPECT_TRUE(left_behind().empty());
}

// The names typed with a comma and a blank go out separated by the comma.
TEST_F(Posting, a_follow_up_quotes_the_article_and_references_it_in_every_group) {
    TestArticle followed(ANSWERED);
    char subject[60] = "wheels";
    con_script_keys("ynys");
    post_article(followed.get(), "comp.lang.c, comp.std.c", subject, sizeof subject);

    EXPECT_EQ(seen(1), QUOTE);
    const std::string article =
        header({"comp.lang.c,comp.std.c", "wheels", 6, "<42@far.example.com>"}) + QUOTE;
    EXPECT_EQ(recorded("uucp.1.file"), article);
    EXPECT_EQ(text("complang"), article + "\n@@@@END\n");
    EXPECT_EQ(text("compstd"), article + "\n@@@@END\n");
    EXPECT_EQ(index("compstd"), "00000000 00000001 735000000 wheels\n");
    EXPECT_STREQ(subject, "wheels");
    EXPECT_TRUE(left_behind().empty());
}

// The groups had no read list at loading (they were empty); each post
// gets an unread flag, also beyond the room the first one made.
TEST_F(Posting, every_post_is_unread_in_its_group) {
    for (const char* subject : {"one", "two", "three"}) post_new("sci.space", subject, "s");
    ACTIVE* group = find_news_group("sci.space");
    EXPECT_EQ(group->hi_num, 3);
    EXPECT_EQ(group_unread(group), 3);
    for (int32_t number = 1; number <= 3; number++) EXPECT_FALSE(article_is_read(group, number));
    mark_article_read(group, 3);
    EXPECT_TRUE(article_is_read(group, 3));
    EXPECT_EQ(group_unread(group), 2);
}

TEST_F(Posting, a_group_named_twice_is_stored_twice_with_its_own_numbers) {
    set_body("x\n");
    post_new("comp.lang.c comp.lang.c", "twice", "s");
    const std::string article = header({"comp.lang.c,comp.lang.c", "twice", 1}) + "x\n";
    EXPECT_EQ(text("complang"), article + "\n@@@@END\n" + article + "\n@@@@END\n");
    char second[16];
    std::snprintf(second, sizeof second, "%08zu", article.size() + 9);
    EXPECT_EQ(index("complang"), "00000000 00000001 735000000 twice\n" + std::string(second) +
                                     " 00000002 735000000 twice\n");
    EXPECT_NE(news->active().find("comp.lang.c complang 00000000 00000002\n"), std::string::npos);
}

// Not quoting is no reason to lose the link to the article answered.
TEST_F(Posting, a_follow_up_without_quote_still_references_the_article) {
    TestArticle followed(ANSWERED);
    char subject[60] = "wheels";
    con_script_keys("ynns");
    post_article(followed.get(), "comp.lang.c", subject, sizeof subject);
    EXPECT_EQ(seen(1), "");
    EXPECT_EQ(recorded("uucp.1.file"),
              header({"comp.lang.c", "wheels", 0, "<42@far.example.com>"}));
}

// The placeholder is no Message-ID: it stays in the attribution line only.
TEST_F(Posting, a_follow_up_to_an_article_without_message_id_has_no_references) {
    TestArticle followed("From: ann@far.example.com\n\nhi\n");
    char subject[60] = "wheels";
    con_script_keys("ynys");
    post_article(followed.get(), "comp.lang.c", subject, sizeof subject);
    const std::string quote = "\nIn article  <none>  ann@far.example.com writes:\n\n > \n > hi\n";
    EXPECT_EQ(recorded("uucp.1.file"), header({"comp.lang.c", "wheels", 5}) + quote);
}

TEST_F(Posting, a_new_subject_for_a_follow_up_is_cut_to_the_thread_buffer) {
    TestArticle followed(ANSWERED);
    char subject[60] = "wheels";
    const std::string typed(70, 'n');
    con_script_keys("yy");
    con_script_line(typed);
    con_script_keys("ns");
    post_article(followed.get(), "comp.lang.c", subject, sizeof subject);
    EXPECT_EQ(std::string(subject), typed.substr(0, 59));
    EXPECT_EQ(index("complang"), "00000000 00000001 735000000 " + typed.substr(0, 59) + "\n");
}

TEST_F(Posting, a_subject_typed_on_a_utf8_terminal_leaves_as_utf8) {
    set_body("x\n");
    char subject[80] = "";
    con_script_keys("y");
    con_script_line("Café über naïve");
    con_script_keys("s");
    post_article(nullptr, "comp.lang.c", subject, sizeof subject);
    EXPECT_STREQ(subject, "Café über naïve");
    EXPECT_NE(recorded("uucp.1.file").find("\nSubject: Café über naïve\n"), std::string::npos);
}

TEST_F(Posting, other_groups_can_be_typed_in_place_of_the_proposed_one) {
    set_body("x\n");
    char subject[80] = "";
    con_script_keys("n");
    con_script_line("sci.space");
    con_script_line("typed");
    con_script_keys("s");
    post_article(nullptr, "comp.lang.c", subject, sizeof subject);
    EXPECT_EQ(index("scispace"), "00000000 00000001 735000000 typed\n");
    EXPECT_EQ(index("complang"), "");
}

TEST_F(Posting, an_abort_leaves_nothing_behind) {
    set_body("never sent\n");
    post_new("comp.lang.c", "aborted", "a");
    EXPECT_TRUE(ran("edit", 1));
    expect_nothing_stored();
}

TEST_F(Posting, edit_again_runs_the_editor_until_send) {
    post_new("comp.lang.c", "edited", "Sees");
    EXPECT_TRUE(ran("edit", 3));
    EXPECT_FALSE(ran("edit", 4));
    EXPECT_TRUE(ran("uucp", 2));
}

struct REFUSED_CASE {
    const char* name;
    std::string typed;
    std::string message;
};

void PrintTo(const REFUSED_CASE& c, std::ostream* os) {
    *os << c.name;
}

class RefusedGroups : public Posting, public ::testing::WithParamInterface<REFUSED_CASE> {};

TEST_P(RefusedGroups, a_group_that_may_not_be_posted_to_stops_the_post) {
    char subject[80] = "";
    con_script_keys("n");
    con_script_line(GetParam().typed);
    con_script_keys("x");
    post_article(nullptr, "comp.lang.c", subject, sizeof subject);
    EXPECT_EQ(message_line(), GetParam().message);
    EXPECT_LE(GetParam().message.size(), 79u);
    EXPECT_EQ(status_line(), "-- Press any key to continue --");
    EXPECT_FALSE(ran("edit", 1));
    expect_nothing_stored();
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedGroups,
                         ::testing::Values(REFUSED_CASE{"a_second_group", "comp.lang.c,alt.nope",
                                                        "** Can't post to alt.nope **"},
                                           REFUSED_CASE{"letter_case_counts", "Comp.Lang.C",
                                                        "** Can't post to Comp.Lang.C **"},
                                           REFUSED_CASE{"a_long_name_is_cut", std::string(120, 'z'),
                                                        "** Can't post to " + std::string(56, 'z') +
                                                            "... **"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Posting, no_group_at_all_ends_the_post_without_a_word) {
    char subject[80] = "";
    con_script_line(" , ");
    post_article(nullptr, "", subject, sizeof subject);
    EXPECT_FALSE(ran("edit", 1));
    expect_nothing_stored();
}

TEST_F(Posting, a_post_group_missing_from_the_active_file_is_stored_in_junk) {
    set_body("x\n");
    post_new("alt.only.in.ng", "lost", "s");
    EXPECT_EQ(text("junk"), header({"alt.only.in.ng", "lost", 1}) + "x\n\n@@@@END\n");
    EXPECT_EQ(index("junk"), "00000000 00000001 735000000 lost\n");
}

TEST_F(Posting, two_posts_in_one_second_get_different_message_ids_and_job_numbers) {
    set_body("x\n");
    post_new("comp.lang.c", "one", "s");
    post_new("comp.lang.c", "two", "s");
    EXPECT_EQ(recorded("uucp.3.file"), header({"comp.lang.c", "two", 1, "", "735000001"}) + "x\n");
    EXPECT_EQ(args("uucp", 3), (V{"-C", "D.wre", "uunet!D.wrenhost0001"}));
    EXPECT_EQ(args("uucp", 4), (V{"-C", "X.wre", "uunet!X.wrenhost0001"}));
    EXPECT_EQ(read_file(news->file("nseq")), "1");
}

TEST_F(Posting, an_empty_post_in_2000_is_a_header_with_a_two_digit_year) {
    ::setenv("WRENFELD_CLOCK", "946684800", 1);
    copy_text(my_stuff.replyuser, "-None-", sizeof my_stuff.replyuser);
    set_body("");
    post_new("comp.lang.c", "y2k", "s");
    EXPECT_EQ(recorded("uucp.1.file"),
              header({"comp.lang.c", "y2k", 0, "", "946684800", "Sat, 01 Jan 00 00:00:00", false}));
}

TEST_F(Posting, crlf_lines_are_sent_as_lf_and_a_long_line_counts_per_piece) {
    const std::string long_line(300, 'x');
    set_body("a\r\nb\r\n" + long_line + "\n");
    post_new("comp.lang.c", "lines", "s");
    EXPECT_EQ(recorded("uucp.1.file"),
              header({"comp.lang.c", "lines", 4}) + "a\nb\n" + long_line + "\n");
}

TEST_F(Posting, a_body_line_like_the_store_separator_is_kept_apart_in_the_local_copy) {
    set_body("@@@@END\n@@@@end too\nok\n");
    post_new("comp.lang.c", "sep", "s");
    const std::string head = header({"comp.lang.c", "sep", 3});
    EXPECT_EQ(recorded("uucp.1.file"), head + "@@@@END\n@@@@end too\nok\n");
    EXPECT_EQ(text("complang"), head + " @@@@END\n @@@@end too\nok\n\n@@@@END\n");
}

TEST_F(Posting, a_node_name_of_13_characters_fills_the_job_names) {
    copy_text(my_stuff.my_site, "abcdefghijklm", sizeof my_stuff.my_site);
    post_new("comp.lang.c", "long node", "s");
    EXPECT_EQ(args("uucp", 1), (V{"-C", "D.abc", "uunet!D.abcdefghijklm0000"}));
    EXPECT_EQ(args("uucp", 2), (V{"-C", "X.abc", "uunet!X.abcdefghijklm0000"}));
    EXPECT_TRUE(left_behind().empty());
}

TEST_F(Posting, a_node_name_too_long_for_the_job_names_refuses_to_post) {
    copy_text(my_stuff.my_site, "abcdefghijklmn", sizeof my_stuff.my_site);
    char subject[80] = "";
    con_script_keys("x");
    post_article(nullptr, "comp.lang.c", subject, sizeof subject);
    EXPECT_EQ(message_line(),
              "*** Can't post: the node name is longer than 13 characters - press any key ***");
    EXPECT_FALSE(ran("edit", 1));
    expect_nothing_stored();
}

TEST_F(Posting, a_composition_file_gone_after_the_editor_sends_nothing) {
    write_file(bin() + "/edit.delete", "");
    post_new("comp.lang.c", "gone", "sx");
    EXPECT_EQ(message_line(),
              "*** couldn't read temp article file - nothing sent - press any key ***");
    expect_nothing_stored();
}

TEST_F(Posting, no_composition_file_means_no_post) {
    set_faults("open=post.tmp");
    char subject[80] = "";
    con_script_keys("x");
    post_article(nullptr, "comp.lang.c", subject, sizeof subject);
    EXPECT_EQ(message_line(), "*** couldn't open temp article file - press any key ***");
    EXPECT_FALSE(ran("edit", 1));
    expect_nothing_stored();
}

TEST_F(Posting, no_data_file_uses_the_job_number_and_stores_nothing) {
    set_faults("open=D.wre");
    post_new("comp.lang.c", "no data", "sx");
    EXPECT_EQ(message_line(), "*** couldn't open temp post file - press any key ***");
    EXPECT_EQ(read_file(news->file("nseq")), "0");
    std::filesystem::remove(news->file("nseq"));
    expect_nothing_stored();
}

TEST_F(Posting, a_data_file_cut_short_stores_nothing) {
    set_faults("short=D.wre@100");
    post_new("comp.lang.c", "short", "sx");
    EXPECT_EQ(message_line(), "*** couldn't write temp post file - press any key ***");
    std::filesystem::remove(news->file("nseq"));
    expect_nothing_stored();
}

TEST_F(Posting, no_execute_file_keeps_the_post_stored_and_logged_but_not_queued) {
    set_faults("open=X.wre");
    set_body("x\n");
    post_new("comp.lang.c", "unqueued", "sx");
    EXPECT_EQ(message_line(), "*** couldn't open temp post file - press any key ***");
    EXPECT_EQ(index("complang"), "00000000 00000001 735000000 unqueued\n");
    EXPECT_NE(read_file(news->file("post.log")), "");
    EXPECT_FALSE(ran("uucp", 1));
    EXPECT_TRUE(left_behind().empty());
}

TEST_F(Posting, a_missing_uucp_is_reported_and_the_post_stays_stored) {
    std::filesystem::remove(bin() + "/uucp");
    post_new("comp.lang.c", "no uucp", "sx");
    EXPECT_EQ(message_line(),
              "*** Couldn't run uucp - the post is stored but not queued - press any key ***");
    EXPECT_EQ(index("complang"), "00000000 00000001 735000000 no uucp\n");
    EXPECT_TRUE(left_behind().empty());
}

TEST_F(Posting, a_failed_write_to_a_group_is_reported_and_the_post_still_queued) {
    set_faults("short=complang@5");
    post_new("comp.lang.c", "disk full", "sx");
    EXPECT_EQ(message_line(), "*** Couldn't store the post in comp.lang.c - press any key ***");
    EXPECT_TRUE(ran("uucp", 2));
    EXPECT_TRUE(left_behind().empty());
}

// Wherever the disk fills up, the group keeps its index in step with its
// numbers and no torn entry: a copy not written whole is taken back out
// (its number given back by rewriting the active entry in place, which a
// full disk still takes).
TEST_F(Posting, a_post_that_meets_a_full_disk_leaves_its_group_whole) {
    for (int full = 0; full <= 1500; full += 60) {
        set_faults(("fill@" + std::to_string(full)).c_str());
        post_new("comp.lang.c", "disk full", "s     ");
        set_faults(nullptr);
        EXPECT_EQ(describe(store_rule_violations(news->news(), RULES_WHOLE_TEXT)), "") << full;
    }
    post_new("comp.lang.c", "room again", "s");
    EXPECT_EQ(describe(store_rule_violations(news->news(), RULES_WHOLE_TEXT)), "");
    EXPECT_NE(index("complang").find(" room again\n"), std::string::npos);
}

TEST_F(Posting, a_post_log_that_cannot_be_opened_is_skipped) {
    set_faults("open=post.log");
    post_new("comp.lang.c", "no log", "s");
    EXPECT_FALSE(file_exists(news->file("post.log")));
    EXPECT_EQ(index("complang"), "00000000 00000001 735000000 no log\n");
    EXPECT_TRUE(ran("uucp", 2));
}

} // namespace
