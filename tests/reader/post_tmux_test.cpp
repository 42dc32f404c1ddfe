// wrenrd on a real terminal (tmux): a post from the thread list is stored,
// queued and counted on the group list at once; one that uux does not take
// is shown until a key is pressed.
#include "tests/support/files.h"
#include "tests/support/header_check.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"
#include "tests/support/tmux.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>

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

TEST(PostOnTerminal, a_post_from_the_thread_list_is_counted_on_the_group_list) {
    if (!TmuxTerminal::available()) GTEST_SKIP() << "tmux is not installed";
    NewsDir news({{"comp.lang.c", "complang", 0, 2}, {"sci.space", "scispace"}, {"junk", "junk"}});
    const std::string first = entry("ann@far.example.com", "wheels", "Round ones.\n");
    const std::string second = entry("bob@far.example.com", "Re: wheels", "Square ones.\n");
    write_file(news.text("complang"), first + second);
    write_file(news.index("complang"),
               index_line(0, 1, "wheels") + index_line(first.size(), 2, "Re: wheels"));
    write_file(news.file("ng"), "comp.lang.c\nsci.space\n");
    std::string bin = news.root() + "/bin", work = news.root() + "/work";
    make_dir(bin);
    make_dir(work);
    write_file(bin + "/edit", "#!/bin/sh\nprintf 'Posted from tmux.\\n' > \"$1\"\n");
    write_file(bin + "/uux", "#!/bin/sh\nd=$(dirname \"$0\")\n"
                             "/bin/cat > \"$d/job\"\necho \"$*\" >> \"$d/jobs\"\n");
    for (const char* script : {"/edit", "/uux"})
        std::filesystem::permissions(bin + script, std::filesystem::perms::owner_all);
    std::string rc = read_file(news.personal_rc());
    rc.replace(rc.find("Editor=true %s"), 14, "Editor=" + bin + "/edit %s");
    write_file(news.personal_rc(), rc);
    auto env = news.env();
    env["WRENFELD_CLOCK"] = "735000000";
    env["PATH"] = bin + ":/usr/bin:/bin";

    // The post's temporary files go to the directory wrenrd starts in.
    std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(work);
    TmuxTerminal term({bin_path("wrenrd")}, env);
    std::filesystem::current_path(here);
    ASSERT_TRUE(term.wait_for("ESC=quit")) << term.screen();
    EXPECT_EQ(term.row(4), first_group_row("comp.lang.c", 2, 2));
    term.keys({"Enter"});
    ASSERT_TRUE(term.wait_for("Select Thread")) << term.screen();
    term.keys({"p"});
    ASSERT_TRUE(term.wait_for("Group: comp.lang.c, post to *this* group (y/n)?")) << term.screen();
    term.keys({"y"});
    ASSERT_TRUE(term.wait_for("Subject?")) << term.screen();
    term.keys({"tmux post", "Enter"});
    ASSERT_TRUE(term.wait_for("(S)end, (A)bort, or (E)dit again? (S/A/E):")) << term.screen();
    term.keys({"s"});
    ASSERT_TRUE(term.wait_for("ENTER=next article")) << term.screen();
    term.keys({"Escape"});
    ASSERT_TRUE(term.wait_for("ESC=quit")) << term.screen();
    EXPECT_EQ(term.row(4), first_group_row("comp.lang.c", 3, 3)) << term.screen();
    term.keys({"Escape"});
    EXPECT_EQ(term.wait_for_exit(), 0);

    const size_t offset = first.size() + second.size();
    char post_line[64];
    std::snprintf(post_line, sizeof post_line, "%08zu 00000003 735000000 tmux post\n", offset);
    EXPECT_EQ(read_file(news.index("complang")),
              index_line(0, 1, "wheels") + index_line(first.size(), 2, "Re: wheels") + post_line);
    const std::string text = read_file(news.text("complang"));
    const std::string article = text.substr(offset, text.size() - offset - 9);
    EXPECT_EQ(article.substr(0, 20), "Path: wrenhost!fred\n");
    EXPECT_NE(article.find("\nSubject: tmux post\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("Lines: 1\n\nPosted from tmux.\n\n@@@@END\n")) << text;
    EXPECT_EQ(read_file(bin + "/jobs"), "-p -r -z uunet!rnews\n");
    EXPECT_EQ(read_file(bin + "/job"), article);
    EXPECT_EQ(header_faults(article, MESSAGE_KIND::NEWS), "");
    EXPECT_EQ(read_file(news.file("post.log")), std::string(20, '\x01') + "\n" + article);
    EXPECT_EQ(read_file(news.file("fred.nrc")), "comp.lang.c \n");
    EXPECT_TRUE(std::filesystem::is_empty(work));
}

} // namespace
