// Two private UUCP nodes carry news both ways: a hub's feed to a site, a
// site's posts to the hub, through real uux, uucico and uuxqt.
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/uucp_nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

class UucpNodes : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why = uucp_unavailable();
        if (!why.empty()) GTEST_SKIP() << "no UUCP nodes: " << why;
        nodes_.emplace(std::string("hub"), std::string("site"));
    }
    const UUCP_NODE& hub() const { return nodes_->node("hub"); }
    const UUCP_NODE& site() const { return nodes_->node("site"); }

    std::optional<UucpPair> nodes_;
};

std::string gzip_bytes(const std::string& data) {
    RUN_RESULT r = run_program("/usr/bin/env", {"gzip", "-c", "-n"}, {}, data);
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
}

// Every byte value, line ends of both kinds and a long run of zero bytes.
std::string binary_batch() {
    std::string s;
    for (int i = 0; i < 3 * 256; i++) s += static_cast<char>(i % 256);
    return s + "\r\n\n" + std::string(5000, '\0') + "\xff";
}

std::vector<std::string> feed_batches() {
    std::string articles = "#! rnews 12\nhello world\n#! rnews 5\nbye\n\n";
    return {binary_batch(), "#! cunbatch\n" + gzip_bytes(articles), "#! rnews 12\nhello world\n"};
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The inputs rnews got on the node, in sorted order (uuxqt does not run
// the jobs in the order they were queued), each checked for its sender
// and success.
std::vector<std::string> received(const UUCP_NODE& node, const std::string& from) {
    std::vector<std::string> inputs;
    for (const UUCP_RNEWS_RUN& run : rnews_runs(node)) {
        EXPECT_EQ(run.from, from);
        EXPECT_EQ(run.status, 0) << run.err;
        inputs.push_back(run.input);
    }
    return sorted(inputs);
}

TEST_F(UucpNodes, a_hubs_batches_reach_the_sites_rnews_byte_for_byte_in_one_call) {
    for (const std::string& batch : feed_batches()) {
        UUCP_STEP queued = queue_rnews(hub(), batch);
        ASSERT_TRUE(queued.ok()) << queued.report;
    }
    UUCP_STEP called = call(hub());
    ASSERT_TRUE(called.ok()) << called.report;
    EXPECT_TRUE(rnews_runs(site()).empty()) << "rnews ran before uuxqt";
    UUCP_STEP executed = run_uuxqt(site());
    ASSERT_TRUE(executed.ok()) << executed.report;

    EXPECT_EQ(received(site(), "hub"), sorted(feed_batches())) << read_file(site().log());
    EXPECT_EQ(spool_files(hub()), std::vector<std::string>{}) << "left queued on the hub";
    EXPECT_EQ(spool_files(site()), std::vector<std::string>{}) << "left unexecuted on the site";
}

// The site queues its posts as a program under test does, through the uux
// of its tools on PATH; a call from either end carries them.
class UucpPosts : public UucpNodes, public ::testing::WithParamInterface<std::string> {};

TEST_P(UucpPosts, a_sites_posts_reach_the_hubs_rnews_whichever_node_calls) {
    std::vector<std::string> posts = {"#! rnews 12\nhello world\n", binary_batch()};
    for (const std::string& post : posts) {
        RUN_RESULT r =
            run_program(site().tools() + "/uux", {"-", "-r", "hub!rnews"}, {}, post, site().dir());
        ASSERT_EQ(r.code, 0) << r.err << read_file(site().log());
    }
    UUCP_STEP called = call(nodes_->node(GetParam()));
    ASSERT_TRUE(called.ok()) << called.report;
    UUCP_STEP executed = run_uuxqt(hub());
    ASSERT_TRUE(executed.ok()) << executed.report;

    EXPECT_EQ(received(hub(), "site"), sorted(posts)) << read_file(hub().log());
    EXPECT_EQ(spool_files(site()), std::vector<std::string>{}) << "left queued on the site";
    EXPECT_EQ(spool_files(hub()), std::vector<std::string>{}) << "left unexecuted on the hub";
}

INSTANTIATE_TEST_SUITE_P(Caller, UucpPosts, ::testing::Values("site", "hub"),
                         [](const auto& info) { return info.param + "_calls"; });

// A post may also go as a data file and an execute file naming it, each
// copied into the hub's spool with uucp.
TEST_F(UucpNodes, a_data_file_and_an_execute_file_copied_with_uucp_run_rnews_on_the_hub) {
    TempDir out;
    write_file(out / "article", "#! rnews 3\nab\n");
    write_file(out / "execute", "U news site\nZ\nF D.siteA0001\nI D.siteA0001\nC rnews\n");
    uucp_share(out.path());
    for (const auto& [file, name] :
         {std::pair{"article", "D.siteA0001"}, {"execute", "X.siteA0001"}}) {
        RUN_RESULT r = run_program(site().tools() + "/uucp",
                                   {"-C", "-r", "-W", out / file, "hub!" + std::string(name)});
        ASSERT_EQ(r.code, 0) << r.err << read_file(site().log());
    }
    UUCP_STEP called = call(site());
    ASSERT_TRUE(called.ok()) << called.report;
    ASSERT_TRUE(run_uuxqt(hub()).ok());

    EXPECT_EQ(received(hub(), "site"), std::vector<std::string>{"#! rnews 3\nab\n"});
    EXPECT_EQ(spool_files(hub()), std::vector<std::string>{}) << "left unexecuted on the hub";
}

TEST_F(UucpNodes, rnews_gets_its_environment_and_its_failure_is_kept_for_the_test) {
    TempDir prog_dir;
    std::string prog = prog_dir / "rnews";
    write_file(prog, "#!/bin/sh\nprintf 'news in %s, ' \"$UUPCNEWS\" >&2\n"
                     "wc -c >&2\nexit 3\n");
    run_program("/bin/chmod", {"755", prog});
    uucp_share(prog_dir.path());
    set_rnews(site(), {prog, {{"UUPCNEWS", "/news dir/it's"}}});

    ASSERT_TRUE(queue_rnews(hub(), "#! rnews 4\nabc\n").ok());
    UUCP_STEP called = call(hub());
    ASSERT_TRUE(called.ok()) << called.report;
    ASSERT_TRUE(run_uuxqt(site()).ok());

    std::vector<UUCP_RNEWS_RUN> runs = rnews_runs(site());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].input, "#! rnews 4\nabc\n");
    EXPECT_EQ(runs[0].status, 3);
    EXPECT_EQ(runs[0].err, "news in /news dir/it's, 15\n");
    EXPECT_EQ(spool_files(site()), std::vector<std::string>{}) << "uuxqt kept a failed job";
}

TEST_F(UucpNodes, a_call_the_peer_refuses_fails_with_both_logs) {
    write_file(site().dir() + "/sys", ""); // the site no longer knows the hub
    ASSERT_TRUE(queue_rnews(hub(), "#! rnews 4\nabc\n").ok());
    UUCP_STEP called = call(hub());
    EXPECT_NE(called.code, 0);
    EXPECT_NE(called.report.find("--- log of hub:\n"), std::string::npos) << called.report;
    EXPECT_NE(called.report.find("--- log of site:\n"), std::string::npos) << called.report;
    EXPECT_NE(called.report.find("Call from unknown system hub"), std::string::npos)
        << called.report;
    EXPECT_EQ(spool_files(hub()).size(), 2u) << "the job stays queued";
}

} // namespace
