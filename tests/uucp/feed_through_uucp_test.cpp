// A feed through real Taylor UUCP: the hub queues batches of every form a
// feed sends with uux - -r -z site!rnews, one call carries them, the
// site's uuxqt runs Wrenfeld's rnews (installed with its rnews.rc, in the
// environment uuxqt gives it), and karto files what rnews left: every
// Message-ID once in each group it names.
#include "tests/support/feed_forms.h"
#include "tests/support/files.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"
#include "tests/support/store_rules.h"
#include "tests/support/uucp_nodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

// Five of these groups are also the folders the test takes its articles from. sci.astro and junk
// are not, so whatever lands there comes from articles of those five.
std::vector<GROUP_SPEC> feed_groups() {
    return {{"comp.graphics", "compgrap"},
            {"sci.space", "scispace"},
            {"sci.crypt", "scicrypt"},
            {"rec.autos", "recautos"},
            {"talk.politics.misc", "tpmisc"},
            {"sci.astro", "sciastro"},
            {"junk", "junk"}};
}

class FeedThroughUucp : public ::testing::Test {
  protected:
    // The checks come before anything is built, and a skip here also keeps the test body from
    // running. That is why nodes and news are held as optional and pointer: they stay empty after
    // a skip, and hub() and site() may be used only once nodes is filled.
    void SetUp() override {
        std::string why = uucp_unavailable();
        if (!why.empty()) GTEST_SKIP() << "no UUCP nodes: " << why;
        if (!have_lzw_compress()) GTEST_SKIP() << "no LZW compress (ncompress)";
        nodes.emplace(std::string("hub"), std::string("wrenhost"));
        news = std::make_unique<NewsDir>(feed_groups());
        // rnews as installed beside karto, its settings in rnews.rc
        std::string installed = news->root() + "/installed";
        make_dir(installed);
        std::filesystem::copy_file(bin_path("rnews"), installed + "/rnews");
        write_file(installed + "/rnews.rc", read_file(news->sys_rc()));
        // Must follow the copy and the rnews.rc, because uucp_share changes the owner of only
        // those files that exist when it is called.
        uucp_share(news->root());
        set_rnews(site(), {installed + "/rnews", {}});
    }
    const UUCP_NODE& hub() const { return nodes->node("hub"); }
    const UUCP_NODE& site() const { return nodes->node("wrenhost"); }

    std::optional<UucpPair> nodes;
    std::unique_ptr<NewsDir> news;
};

TEST_F(FeedThroughUucp, every_form_arrives_and_each_article_is_filed_once_in_its_groups) {
    // each form carries articles of its own
    std::vector<std::string> articles;
    const char* folders[] = {"comp.graphics", "sci.space", "sci.crypt", "rec.autos",
                             "talk.politics.misc"};
    for (const char* folder : folders)
        for (const std::string& a : demo_folder(folder)) articles.push_back(a);
    std::vector<FEED_FORM> forms = feed_forms();
    for (size_t f = 0; f < forms.size(); f++) {
        std::string text;
        // Deals the articles out in turn, so each travels in exactly one form: with 3 forms, form
        // 1 would take articles 1, 4, 7 and so on. An article found twice later was therefore not
        // sent twice.
        for (size_t k = f; k < articles.size(); k += forms.size()) text += rnews_of(articles[k]);
        UUCP_STEP queued = queue_rnews(hub(), pack_as(forms[f], text));
        ASSERT_TRUE(queued.ok()) << forms[f].name << queued.report;
    }
    // The call only moves the jobs into the site's spool; nothing is executed until uuxqt is run
    // there, so the order of these two steps matters.
    UUCP_STEP called = call(hub());
    ASSERT_TRUE(called.ok()) << called.report;
    UUCP_STEP executed = run_uuxqt(site());
    ASSERT_TRUE(executed.ok()) << executed.report;
    std::vector<UUCP_RNEWS_RUN> runs = rnews_runs(site());
    // One job was queued for each form, so there must be as many runs. This stops the test early,
    // with the site's log, if a job got lost on the way.
    ASSERT_EQ(runs.size(), forms.size()) << read_file(site().log());
    // A good result from run_uuxqt says nothing about rnews, since the script around it exits with
    // 0 in every case; the real status is kept in the run.
    for (const UUCP_RNEWS_RUN& run : runs) EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(batch_names(news->incoming()).size(), forms.size());

    RUN_RESULT karto = run_program("karto", {}, run_env(*news, 700000000), "", news->root());
    ASSERT_EQ(karto.code, 0) << karto.out << karto.err;
    // karto must have used up every batch, leaving no file behind in the incoming directory.
    EXPECT_EQ(file_names(news->incoming()), std::vector<std::string>{});
    EXPECT_EQ(describe(store_rule_violations(news->news(), RULES_WHOLE_TEXT)), "");

    // A multiset keeps duplicates: an article filed twice in a group shows up as two equal
    // Message-IDs, which a set would hide.
    std::map<std::string, std::multiset<std::string>> filed;
    for (const GROUP_ENTRY& g : active_groups(news->news()))
        for (const STORED_ARTICLE& a : indexed_articles(news->news(), g))
            filed[g.group].insert(a.message_id);
    std::map<std::string, std::multiset<std::string>> expected;
    std::vector<GROUP_ENTRY> groups = active_groups(news->news());
    for (const std::string& a : articles)
        for (const std::string& group : filed_groups(a, groups))
            expected[group].insert(header_value(a, "Message-ID:"));
    // Catches missing, doubled and misplaced articles at once. A group without articles gets no
    // key in either map, as keys are made only when an ID is inserted, so empty groups do not
    // disturb the comparison.
    EXPECT_EQ(filed, expected);
}

} // namespace
