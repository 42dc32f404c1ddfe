// A post while other programs write the newsbase, and a post stopped half
// way: the post's copy goes to its group in hand of the newsbase lock, on
// top of what other programs counted meanwhile, and it counts only once
// its text and index line are on the disk.
#include "compose_fixture.h"

#include "reader/posting/posting.h"
#include "tests/support/recovery.h"
#include "tests/support/run.h"
#include "tests/support/store_rules.h"
#include "tests/support/write_trace.h"

#include <csignal>
#include <sys/wait.h>

using namespace wrenrd;

namespace {

class PostWhileOthersWrite : public ComposeTest {
  protected:
    void post(const std::string& subject) {
        con_script_keys("y");
        con_script_line(subject);
        con_script_keys("s");
        char buffer[80] = "";
        post_article(nullptr, "comp.lang.c", buffer, sizeof buffer);
    }
    std::vector<std::string> subjects() const {
        std::vector<std::string> list;
        for (const GROUP_ENTRY& g : active_groups(news->news()))
            if (g.group == "comp.lang.c")
                for (const STORED_ARTICLE& a : indexed_articles(news->news(), g))
                    list.push_back(header_value(a.text, "Subject:"));
        return list;
    }
    RUN_RESULT karto_stores(const std::string& subject) {
        std::string a = "Path: far!x\nFrom: x@far\nNewsgroups: comp.lang.c\nSubject: " + subject +
                        "\nMessage-ID: <" + subject + "@far>\n\nbody\n";
        RUN_RESULT packed = run_program("/usr/bin/gzip", {"-c", "-n"}, {},
                                        "#! rnews " + std::to_string(a.size()) + "\n" + a);
        write_file(news->incoming() + "/b1", packed.out);
        return run_program("karto", {}, run_env(*news, 735000000), "", work());
    }
};

// The reader loaded the group's numbers before karto ran; its post is
// numbered behind karto's articles, which all stay.
TEST_F(PostWhileOthersWrite, a_post_after_karto_ran_keeps_karto_s_articles) {
    post("first post");
    ASSERT_EQ(karto_stores("from karto").code, 0);
    EXPECT_EQ(find_news_group("comp.lang.c")->hi_num, 1); // what the reader saw
    post("second post");
    EXPECT_EQ(subjects(), (std::vector<std::string>{"first post", "from karto", "second post"}));
    EXPECT_NE(news->active().find("comp.lang.c complang 00000000 00000003\n"), std::string::npos);
    EXPECT_EQ(describe(store_rule_violations(news->news(), RULES_WHOLE_TEXT)), "");
}

std::vector<std::string> notices;
int release_fd = -1;
void record_notice(const char* text) {
    notices.push_back(text);
    if (release_fd >= 0) ::close(release_fd); // the holder lets go once asked
    release_fd = -1;
}

// Another program holds the newsbase lock: the post waits for it, after a
// notice that names the holder, and goes on once it is free.
TEST_F(PostWhileOthersWrite, a_post_waits_for_the_lock_and_says_who_holds_it) {
    int locked[2], release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        ::close(release[1]);
        forget_newsbase_lock(); // the child's own handle of the lock file
        name_newsbase_holder("karto");
        take_newsbase_lock();
        char c = 1;
        ssize_t w = ::write(locked[1], &c, 1);
        (void)w;
        ssize_t r = ::read(release[0], &c, 1); // until the parent asks
        (void)r;
        _exit(0);
    }
    ::close(release[0]);
    char c;
    ASSERT_EQ(::read(locked[0], &c, 1), 1);
    notices.clear();
    release_fd = release[1];
    set_lock_wait_notice(record_notice);
    post("waited");
    set_lock_wait_notice(nullptr);
    int status = 0;
    ::waitpid(holder, &status, 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0],
              "waiting for the newsbase lock held by karto, pid " + std::to_string(holder));
    EXPECT_EQ(subjects(), std::vector<std::string>{"waited"});
}

// A post stopped behind each of its steps in the newsbase (killed, or by
// a power cut): once the recovery step has run, the group is whole and
// holds the post once when its number was on the disk, else not at all.
struct STOP {
    const char* name;
    bool power;
};

class PostStopped : public PostWhileOthersWrite, public ::testing::WithParamInterface<STOP> {};

TEST_P(PostStopped, leaves_the_group_whole_with_the_post_once_or_not_at_all) {
    post("before");
    std::map<std::string, std::string> files = newsbase_files(*news, standard_groups());
    std::string trace = news->root() + "/trace";
    set_faults(("trace=" + trace).c_str());
    post("stopped");
    set_faults(nullptr);
    std::vector<WRITE> steps;
    for (const WRITE& w : read_steps(trace))
        if (w.path.find("/news/") != std::string::npos) steps.push_back(w);
    long long counted = 0; // the sync of its number
    for (const WRITE& w : steps)
        if (w.step == "sync" && ends_with(w.path, "/active")) counted = w.number;
    ASSERT_GT(counted, 0);
    for (const WRITE& w : steps) {
        for (const auto& [path, bytes] : files) write_file(path, bytes);
        TempDir journal;
        std::string faults = "step@" + std::to_string(w.number);
        if (GetParam().power) faults += ",power=" + journal.path();
        EXPECT_EXIT(
            {
                set_faults(faults.c_str());
                post("stopped");
                _exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "")
            << w.number << " " << w.step << " " << w.path;
        for (ACTIVE* a = local_head; a; a = a->next) free_read_flags(a); // the posts made
        recover_every_group(*news);
        EXPECT_EQ(describe(store_rule_violations(news->news(), RULES_WHOLE_TEXT)), "") << w.number;
        std::vector<std::string> expected = {"before"};
        if (w.number >= counted) expected.push_back("stopped");
        EXPECT_EQ(subjects(), expected) << w.number << " " << w.step << " " << w.path;
        news->export_env(); // the recovery left the library empty: this test's reader again
        ::setenv("WRENFELD_CLOCK", CLOCK, 1);
        load_stuff();
        load_active_file();
        copy_text(my_stuff.editor, (bin() + "/edit %s").c_str(), sizeof my_stuff.editor);
    }
}

INSTANTIATE_TEST_SUITE_P(, PostStopped,
                         ::testing::Values(STOP{"killed", false}, STOP{"by_a_power_cut", true}),
                         [](const ::testing::TestParamInfo<STOP>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
