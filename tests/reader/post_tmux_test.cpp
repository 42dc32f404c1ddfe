// wrenrd on a real terminal (tmux): a post from the thread list is stored,
// queued and counted on the group list at once; one that uux does not take
// is shown until a key is pressed; a follow-up to a KOI8-R article goes out
// in UTF-8.
#include "tests/support/files.h"
#include "tests/support/header_check.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"
#include "tests/support/tmux.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

std::string entry(const std::string& from, const std::string& subject, const std::string& body) {
    return "From: " + from + "\nSubject: " + subject + "\n\n" + body + "\n@@@@END\n";
}

std::string index_line(size_t offset, int number, const std::string& subject) {
    char line[256];
    std::snprintf(line, sizeof line, "%08zu %08d %09d  %s\n", offset, number, 700000000,
                  subject.c_str());
    return line;
}

// The group list row of the first group, with the cursor on it.
std::string first_group_row(const char* name, int unread, int range) {
    char row[128];
    std::snprintf(row, sizeof row, "    >    0. %-50s %4d (%d)", name, unread, range);
    return row;
}

// What the screen shows before the keys that answer it.
struct STEP {
    std::string shown;
    std::vector<std::string> keys;
};

void go_through(const TmuxTerminal& term, const std::vector<STEP>& steps) {
    for (const STEP& step : steps) {
        ASSERT_TRUE(term.wait_for(step.shown)) << term.screen();
        term.keys(step.keys);
    }
}

const char SEND_QUESTION[] = "(S)end, (A)bort, or (E)dit again? (S/A/E):";

const std::string FIRST = entry("ann@far.example.com", "wheels", "Round ones.\n");
const std::string SECOND = entry("bob@far.example.com", "Re: wheels", "Square ones.\n");

// comp.lang.c with two articles, an editor that adds a line to the post, and a
// uux that keeps what it gets in bin/job (its arguments in bin/jobs); it
// fails with the text of bin/uux.fail when that exists.
class PostOnTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxTerminal::available()) GTEST_SKIP() << "tmux is not installed";
        news = std::make_unique<NewsDir>(std::vector<GROUP_SPEC>{
            {"comp.lang.c", "complang", 0, 2}, {"sci.space", "scispace"}, {"junk", "junk"}});
        write_file(news->text("complang"), FIRST + SECOND);
        write_file(news->index("complang"),
                   index_line(0, 1, "wheels") + index_line(FIRST.size(), 2, "Re: wheels"));
        write_file(news->file("ng"), "comp.lang.c\nsci.space\n");
        bin = news->root() + "/bin";
        work = news->root() + "/work";
        make_dir(bin);
        make_dir(work);
        write_file(bin + "/edit", "#!/bin/sh\nprintf 'Posted from tmux.\\n' >> \"$1\"\n");
        write_file(bin + "/uux", "#!/bin/sh\nd=$(dirname \"$0\")\n"
                                 "/bin/cat > \"$d/job\"\necho \"$*\" >> \"$d/jobs\"\n"
                                 "if [ -f \"$d/uux.fail\" ]; then /bin/cat \"$d/uux.fail\" >&2; "
                                 "exit 1; fi\n");
        for (const char* script : {"/edit", "/uux"})
            std::filesystem::permissions(bin + script, std::filesystem::perms::owner_all);
        std::string rc = read_file(news->personal_rc());
        rc.replace(rc.find("Editor=true %s"), 14, "Editor=" + bin + "/edit %s");
        write_file(news->personal_rc(), rc);
    }

    // Starts wrenrd in the work directory (the post's temporary files go to
    // the directory it starts in) and opens comp.lang.c's thread list.
    std::unique_ptr<TmuxTerminal> open_threads() {
        auto env = news->env();
        env["WRENFELD_CLOCK"] = "735000000";
        env["PATH"] = bin + ":/usr/bin:/bin";
        std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(work);
        auto term =
            std::make_unique<TmuxTerminal>(std::vector<std::string>{bin_path("wrenrd")}, env);
        std::filesystem::current_path(here);
        EXPECT_TRUE(term->wait_for("ESC=quit")) << term->screen();
        EXPECT_EQ(term->row(4), first_group_row("comp.lang.c", 2, 2));
        term->keys({"Enter"});
        EXPECT_TRUE(term->wait_for("Select Thread")) << term->screen();
        return term;
    }

    // Posts from comp.lang.c's thread list.
    std::unique_ptr<TmuxTerminal> post(const std::string& subject) {
        auto term = open_threads();
        term->keys({"p"});
        go_through(*term, {{"Group: comp.lang.c, post to *this* group (y/n)?", {"y"}},
                           {"Subject?", {subject, "Enter"}},
                           {SEND_QUESTION, {"s"}}});
        return term;
    }

    // Back on the thread list after the post: to the group list, where the
    // post counts, and out.
    static void leave_with_the_post_counted(const TmuxTerminal& term) {
        ASSERT_TRUE(term.wait_for("ENTER=next article")) << term.screen();
        term.keys({"Escape"});
        ASSERT_TRUE(term.wait_for("ESC=quit")) << term.screen();
        EXPECT_EQ(term.row(4), first_group_row("comp.lang.c", 3, 3)) << term.screen();
        term.keys({"Escape"});
        EXPECT_EQ(term.wait_for_exit(), 0);
    }

    // The post, as the group's text file holds it after the two articles.
    std::string stored_post() const {
        const size_t offset = FIRST.size() + SECOND.size();
        const std::string text = read_file(news->text("complang"));
        return text.substr(offset, text.size() - offset - 9);
    }

    std::unique_ptr<NewsDir> news;
    std::string bin, work;
};

TEST_F(PostOnTerminal, a_post_from_the_thread_list_is_counted_on_the_group_list) {
    auto term = post("tmux post");
    leave_with_the_post_counted(*term);

    char post_line[64];
    std::snprintf(post_line, sizeof post_line, "%08zu 00000003 735000000 tmux post\n",
                  FIRST.size() + SECOND.size());
    EXPECT_EQ(read_file(news->index("complang")),
              index_line(0, 1, "wheels") + index_line(FIRST.size(), 2, "Re: wheels") + post_line);
    const std::string article = stored_post();
    EXPECT_EQ(article.substr(0, 20), "Path: wrenhost!fred\n");
    EXPECT_NE(article.find("\nSubject: tmux post\n"), std::string::npos);
    EXPECT_TRUE(article.ends_with("Lines: 1\n\nPosted from tmux.\n")) << article;
    EXPECT_EQ(read_file(bin + "/jobs"), "-p -r -z uunet!rnews\n");
    EXPECT_EQ(read_file(bin + "/job"), article);
    EXPECT_EQ(header_faults(article, MESSAGE_KIND::NEWS), "");
    EXPECT_EQ(read_file(news->file("post.log")), std::string(20, '\x01') + "\n" + article);
    EXPECT_EQ(read_file(news->file("fred.nrc")), "comp.lang.c \n");
    EXPECT_TRUE(std::filesystem::is_empty(work));
}

// What uux said stays on the screen until a key is pressed; the post is in
// the group all the same.
TEST_F(PostOnTerminal, a_post_uux_refuses_shows_what_uux_said_until_a_key) {
    write_file(bin + "/uux.fail", "uux: uunet: System not found\n");
    auto term = post("refused");
    const char* shown =
        "*** Stored here, not queued: uux: uunet: System not found - press any key ***";
    ASSERT_TRUE(term->wait_for(shown)) << term->screen();
    EXPECT_EQ(term->row(24), std::string(" ") + shown);
    EXPECT_TRUE(term->row(25).ends_with("/news/post.log")) << term->screen();
    EXPECT_FALSE(term->wait_for("ENTER=next article", 300)) << term->screen();
    EXPECT_TRUE(term->wait_for(shown, 0));
    term->keys({"x"});
    leave_with_the_post_counted(*term);
    EXPECT_EQ(read_file(news->file("post.log")),
              std::string(20, '\x01') + "\nNot queued: uux: uunet: System not found\n" +
                  stored_post());
}

// A KOI8-R article in quoted-printable, with its subject in an encoded
// word, followed up with a quote: what reaches uux is one text in UTF-8,
// the quote in Cyrillic as the viewer showed it.
TEST_F(PostOnTerminal, a_follow_up_to_a_koi8_r_article_goes_out_in_utf8) {
    const std::string koi8 = "From: ivan@far.example.ru\n"
                             "Subject: =?KOI8-R?B?8NLJ18XU?=\n"
                             "Message-ID: <7@far.example.ru>\n"
                             "Content-Type: text/plain; charset=KOI8-R\n"
                             "Content-Transfer-Encoding: quoted-printable\n"
                             "\n"
                             "=F0=D2=C9=D7=C5=D4, =CD=C9=D2!\n"
                             "\n@@@@END\n";
    write_file(news->text("complang"), koi8 + SECOND);
    write_file(news->index("complang"), index_line(0, 1, "=?KOI8-R?B?8NLJ18XU?=") +
                                            index_line(koi8.size(), 2, "Re: wheels"));
    auto term = open_threads();
    term->keys({"Enter"});
    go_through(*term, {{"Привет, мир!", {"f"}},
                       {"post to *this* group (y/n)?", {"y"}},
                       {"Change Subject?", {"n"}},
                       {"Quote article (y/n)?", {"y"}},
                       {SEND_QUESTION, {"s"}},
                       {"ESC=select thread", {"Escape"}},
                       {"ESC=select group", {"Escape"}},
                       {"ESC=quit", {"Escape"}}});
    EXPECT_EQ(term->wait_for_exit(), 0);

    const std::string article = read_file(bin + "/job");
    EXPECT_EQ(header_faults(article, MESSAGE_KIND::NEWS), "") << article;
    EXPECT_EQ(decoded_field(article, "Subject"), "Re: Привет");
    EXPECT_EQ(decoded_field(article, "Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(decoded_field(article, "References"), "<7@far.example.ru>");
    EXPECT_TRUE(article.ends_with("\n\nIn article <7@far.example.ru> ivan@far.example.ru writes:\n"
                                  "\n > \n > Привет, мир!\n > \nPosted from tmux.\n"))
        << article;
}

} // namespace
