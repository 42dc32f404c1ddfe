// wrenrd's posts through real Taylor UUCP: a follow-up and a new article
// made on a real terminal (tmux) are queued by the site's uux, carried by
// one call and run through the neighbour's rnews exactly as they were
// stored here.
#include "tests/support/files.h"
#include "tests/support/header_check.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"
#include "tests/support/tmux.h"
#include "tests/support/uucp_nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

// The article followed up: in a thread that already has a References line.
const std::string ANSWERED = "From: ann@far.example.com (Ann)\n"
                             "Subject: Re: wheels\n"
                             "Message-ID: <2@far.example.com>\n"
                             "References: <1@far.example.com>\n"
                             "\n"
                             "Round ones.\n";

// The articles of the post log, in the order they were posted.
std::vector<std::string> logged(const std::string& log) {
    const std::string separator = std::string(20, '\x01') + "\n";
    std::vector<std::string> articles;
    for (size_t at = log.find(separator); at != std::string::npos;) {
        size_t start = at + separator.size();
        at = log.find(separator, start);
        articles.push_back(log.substr(start, at == std::string::npos ? at : at - start));
    }
    return articles;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The site "wrenhost" (the news directory's node) and its neighbour
// "uunet" (its mailserv), whose rnews only keeps what it gets.
class PostThroughUucp : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why = uucp_unavailable();
        if (!why.empty()) GTEST_SKIP() << "no UUCP nodes: " << why;
        if (!TmuxTerminal::available()) GTEST_SKIP() << "tmux is not installed";
        nodes.emplace(std::string("uunet"), std::string("wrenhost"));
        news = std::make_unique<NewsDir>(
            std::vector<GROUP_SPEC>{{"comp.lang.c", "complang", 0, 1}, {"junk", "junk"}});
        const std::string stored = ANSWERED + "\n@@@@END\n";
        write_file(news->text("complang"), stored);
        write_file(news->index("complang"), "00000000 00000001 700000000  Re: wheels\n");
        write_file(news->file("ng"), "comp.lang.c\n");
        bin = news->root() + "/bin";
        work = news->root() + "/work";
        make_dir(bin);
        make_dir(work);
        // the editor adds a line in UTF-8 below what the file holds
        write_file(bin + "/edit",
                   "#!/bin/sh\nprintf 'Sent through UUCP: Gr\\303\\274\\303\\237e.\\n' "
                   ">> \"$1\"\n");
        std::filesystem::permissions(bin + "/edit", std::filesystem::perms::owner_all);
        std::string rc = read_file(news->personal_rc());
        rc.replace(rc.find("Editor=true %s"), 14, "Editor=" + bin + "/edit %s");
        write_file(news->personal_rc(), rc);
    }
    const UUCP_NODE& site() const { return nodes->node("wrenhost"); }
    const UUCP_NODE& neighbour() const { return nodes->node("uunet"); }

    // wrenrd on the site, its uux first on PATH.
    std::unique_ptr<TmuxTerminal> start_reader() {
        auto env = news->env();
        env["WRENFELD_CLOCK"] = "1798106005";
        env["PATH"] = site().tools() + ":/usr/bin:/bin";
        std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(work);
        auto term =
            std::make_unique<TmuxTerminal>(std::vector<std::string>{bin_path("wrenrd")}, env);
        std::filesystem::current_path(here);
        return term;
    }

    // Waits for the text, then types the keys.
    static void answer(TmuxTerminal& term, const std::string& text,
                       const std::vector<std::string>& keys) {
        ASSERT_TRUE(term.wait_for(text)) << term.screen();
        term.keys(keys);
    }

    std::optional<UucpPair> nodes;
    std::unique_ptr<NewsDir> news;
    std::string bin, work;
};

TEST_F(PostThroughUucp, a_follow_up_and_a_new_post_reach_the_neighbours_rnews_as_stored) {
    auto term = start_reader();
    answer(*term, "ESC=quit", {"Enter"});
    answer(*term, "Select Thread", {"Enter"});
    // the follow-up, quoting the article
    answer(*term, "Round ones.", {"f"});
    answer(*term, "post to *this* group (y/n)?", {"y"});
    answer(*term, "Change Subject?", {"n"});
    answer(*term, "Quote article (y/n)?", {"y"});
    answer(*term, "(S)end, (A)bort, or (E)dit again?", {"s"});
    ASSERT_TRUE(term->wait_until_gone("(S)end, (A)bort")) << term->screen();
    // a new article from the viewer
    answer(*term, "Round ones.", {"p"});
    answer(*term, "post to *this* group (y/n)?", {"y"});
    answer(*term, "Subject?", {"through real UUCP", "Enter"});
    answer(*term, "(S)end, (A)bort, or (E)dit again?", {"s"});
    ASSERT_TRUE(term->wait_until_gone("(S)end, (A)bort")) << term->screen();
    answer(*term, "Round ones.", {"Escape"});
    answer(*term, "Select Thread", {"Escape"});
    answer(*term, "ESC=quit", {"Escape"});
    ASSERT_EQ(term->wait_for_exit(), 0) << term->screen();

    std::vector<std::string> posts = logged(read_file(news->file("post.log")));
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_NE(posts[0].find("\nSubject: Re: wheels\n"), std::string::npos) << posts[0];
    EXPECT_NE(posts[0].find("\nReferences: <1@far.example.com> <2@far.example.com>\n"),
              std::string::npos)
        << posts[0];
    EXPECT_NE(posts[0].find("\nIn article <2@far.example.com> ann@far.example.com writes:\n"),
              std::string::npos);
    EXPECT_NE(posts[1].find("\nSubject: through real UUCP\n"), std::string::npos) << posts[1];
    for (const std::string& post : posts) {
        EXPECT_EQ(header_faults(post, MESSAGE_KIND::NEWS), "") << post;
        EXPECT_NE(post.find("\nContent-Type: text/plain; charset=UTF-8\n"), std::string::npos);
    }
    EXPECT_FALSE(spool_files(site()).empty()) << "nothing queued on the site";
    EXPECT_EQ(spool_files(neighbour()), std::vector<std::string>{}) << "sent before the call";

    UUCP_STEP called = call(site());
    ASSERT_TRUE(called.ok()) << called.report;
    UUCP_STEP executed = run_uuxqt(neighbour());
    ASSERT_TRUE(executed.ok()) << executed.report;
    std::vector<std::string> received;
    for (const UUCP_RNEWS_RUN& run : rnews_runs(neighbour())) {
        EXPECT_EQ(run.from, "wrenhost");
        received.push_back(run.input);
    }
    EXPECT_EQ(sorted(received), sorted(posts)) << read_file(neighbour().log());
    EXPECT_EQ(spool_files(site()), std::vector<std::string>{}) << "left queued on the site";
    EXPECT_EQ(spool_files(neighbour()), std::vector<std::string>{}) << "left on the neighbour";
    EXPECT_TRUE(std::filesystem::is_empty(work));
}

} // namespace
