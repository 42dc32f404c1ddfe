// The newsbase lock: who holds it, what a stale one looks like, a program
// that waits for it and says so, and a program that holds it only while it
// changes the newsbase, never while it waits for its user. The unpacker
// lock: one unpacker at a time on the incoming directory.
#include "store_fixture.h"

#include "tests/support/run.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class NewsbaseLock : public StoreTest {
  protected:
    std::string lock_file() const { return news->file("lock"); }

    // A child process that holds the lock as karto until the test ends it.
    pid_t hold_in_child() {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            forget_newsbase_lock();
            name_newsbase_holder("karto");
            take_newsbase_lock();
            char c = 1;
            ssize_t w = ::write(ready[1], &c, 1);
            (void)w;
            ::pause();
            _exit(0);
        }
        ::close(ready[1]);
        char c;
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        return pid;
    }
    // A gzip batch of the articles numbered from first to last (sci.space).
    void write_batch(const std::string& name, int first, int last) {
        std::string text;
        for (int n = first; n <= last; n++) {
            std::string a = "Newsgroups: sci.space\nSubject: s" + std::to_string(n) +
                            "\nMessage-ID: <" + std::to_string(n) + "@x>\n\nbody\n";
            text += "#! rnews " + std::to_string(a.size()) + "\n" + a;
        }
        RUN_RESULT packed = run_program("/usr/bin/gzip", {"-c", "-n"}, {}, text);
        write_file(news->incoming() + "/" + name, packed.out);
    }

    // zadaror waits for the unpacker lock that a child holds as karto,
    // until the child lets go (killed: it dies holding it).
    void unpacker_waits_for(bool killed) {
        open_store();
        write_batch("b1", 1, 3);
        int ready[2], go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        pid_t holder = ::fork();
        if (holder == 0) {
            name_newsbase_holder("karto");
            take_unpacker_lock();
            char c = 1;
            ssize_t w = ::write(ready[1], &c, 1);
            ssize_t r = ::read(go[0], &c, 1);
            (void)w;
            (void)r;
            release_unpacker_lock();
            _exit(0);
        }
        char c = 1;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        RUNNING zadaror("zadaror", {}, run_env(*news, 700000000), news->root());
        EXPECT_TRUE(zadaror.wait_for("waiting for the unpacker lock held by karto, pid " +
                                     std::to_string(holder)));
        EXPECT_TRUE(file_exists(news->incoming() + "/b1")); // untouched while it waits
        if (killed) {
            end_child(holder);
        } else {
            ASSERT_EQ(::write(go[1], &c, 1), 1);
            int status;
            ::waitpid(holder, &status, 0);
        }
        RUN_RESULT r = zadaror.finish();
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_NE(news->active().find("sci.space scispace 00000000 00000003\n"), std::string::npos);
        EXPECT_FALSE(file_exists(news->incoming() + "/.lock")); // removed as it ended
        for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    }

    static void end_child(pid_t pid) {
        ::kill(pid, SIGKILL);
        int status;
        ::waitpid(pid, &status, 0);
    }
};

TEST_F(NewsbaseLock, tells_whether_it_is_held_and_by_whom) {
    open_store();
    NEWSBASE_LOCK_STATE none = newsbase_lock_state();
    EXPECT_FALSE(none.held);
    EXPECT_EQ(std::string(none.holder), "");

    pid_t karto = hold_in_child();
    NEWSBASE_LOCK_STATE held = newsbase_lock_state();
    EXPECT_TRUE(held.held);
    EXPECT_EQ(std::string(held.holder), "karto");
    EXPECT_EQ(held.pid, karto);
    EXPECT_TRUE(held.holder_runs);

    // killed while holding it: the system let go of the lock, the note stays
    end_child(karto);
    NEWSBASE_LOCK_STATE stale = newsbase_lock_state();
    EXPECT_FALSE(stale.held);
    EXPECT_EQ(std::string(stale.holder), "karto");
    EXPECT_EQ(stale.pid, karto);
    EXPECT_FALSE(stale.holder_runs);

    // and the next holder takes it at once, and names itself
    name_newsbase_holder("expire");
    take_newsbase_lock();
    NEWSBASE_LOCK_STATE mine = newsbase_lock_state();
    EXPECT_TRUE(mine.held);
    EXPECT_EQ(std::string(mine.holder), "expire");
    EXPECT_EQ(mine.pid, ::getpid());
    take_newsbase_lock(); // taken again by its holder: counted
    release_newsbase_lock();
    EXPECT_TRUE(holds_newsbase_lock());
    release_newsbase_lock();
    EXPECT_FALSE(holds_newsbase_lock());
    EXPECT_EQ(read_file(lock_file()), ""); // released whole: no note
}

TEST_F(NewsbaseLock, names_the_groups_with_an_unfinished_rewrite) {
    open_store();
    EXPECT_TRUE(groups_with_rewrite_record().empty());
    write_file(news->text("scispace") + ".RWR", "rewrite sci.space\n");
    std::vector<ACTIVE*> left = groups_with_rewrite_record();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(std::string(left[0]->group), "sci.space");
}

TEST_F(NewsbaseLock, the_record_is_written_and_read_back_whole) {
    REWRITE_RECORD r{};
    add_rewrite_rename(&r, "scispace.NDX", "scispace.IDX");
    add_rewrite_rename(&r, "scispace.NEW", "scispace");
    r.lo_num = 12;
    r.hi_num = 340;
    std::string text = format_rewrite_record("sci.space", r);
    EXPECT_EQ(text, "rewrite sci.space\nrename scispace.NDX scispace.IDX\n"
                    "rename scispace.NEW scispace\nnumbers 00000012 00000340\nend\n");
    REWRITE_RECORD back;
    ASSERT_TRUE(parse_rewrite_record(text, "sci.space", &back));
    EXPECT_EQ(back.renames, 2);
    EXPECT_EQ(std::string(back.rename[1].from), "scispace.NEW");
    EXPECT_EQ(back.lo_num, 12);
    EXPECT_EQ(back.hi_num, 340);
    // cut off anywhere before its end, or of another group: no record
    for (size_t cut = 0; cut < text.size() - 1; cut++)
        EXPECT_FALSE(parse_rewrite_record(text.substr(0, cut), "sci.space", &back)) << cut;
    EXPECT_FALSE(parse_rewrite_record(text, "sci.crypt", &back));
}

// karto waits for the lock that another program holds, after saying so,
// and stores its batch once it is free.
TEST_F(NewsbaseLock, a_program_that_waits_for_it_says_who_holds_it) {
    open_store();
    name_newsbase_holder("expire");
    take_newsbase_lock();
    std::string a = "Newsgroups: sci.space\nSubject: s\nMessage-ID: <s@x>\n\nbody\n";
    RUN_RESULT packed = run_program("/usr/bin/gzip", {"-c", "-n"}, {},
                                    "#! rnews " + std::to_string(a.size()) + "\n" + a);
    write_file(news->incoming() + "/b1", packed.out);
    RUNNING karto("karto", {}, run_env(*news, 700000000), news->root());
    std::string notice =
        "waiting for the newsbase lock held by expire, pid " + std::to_string(::getpid());
    EXPECT_TRUE(karto.wait_for(notice));
    release_newsbase_lock();
    RUN_RESULT r = karto.finish();
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(news->active().find("sci.space scispace 00000000 00000001\n"), std::string::npos);
}

// One unpacker at a time: the second waits, says for whom, and then files
// what the first left, each article once, taking the lock anew when the
// first removed its file as it let go (as it does at its end) or left it
// behind (as a killed one does).
TEST_F(NewsbaseLock, an_unpacker_waits_for_the_one_at_work) {
    unpacker_waits_for(false);
}

TEST_F(NewsbaseLock, an_unpacker_waits_for_one_killed_at_work) {
    unpacker_waits_for(true);
}

// karto and zadaror started at once on one feed: whichever files a batch,
// every article is in its group once.
TEST_F(NewsbaseLock, two_unpackers_at_once_file_each_article_once) {
    open_store();
    for (int b = 0; b < 6; b++) write_batch("b" + std::to_string(b), b * 20 + 1, b * 20 + 20);
    RUNNING karto("karto", {}, run_env(*news, 700000000), news->root());
    RUNNING zadaror("zadaror", {}, run_env(*news, 700000000), news->root());
    RUN_RESULT k = karto.finish(), z = zadaror.finish();
    EXPECT_EQ(k.code, 0) << k.out << k.err;
    EXPECT_EQ(z.code, 0) << z.out << z.err;
    EXPECT_NE(news->active().find("sci.space scispace 00000000 00000120\n"), std::string::npos)
        << news->active();
    std::string text = read_file(news->text("scispace"));
    for (int n = 1; n <= 120; n++) {
        std::string id = "Message-ID: <" + std::to_string(n) + "@x>\n";
        size_t at = text.find(id);
        EXPECT_NE(at, std::string::npos) << id;
        EXPECT_EQ(text.find(id, at + 1), std::string::npos) << id << " twice";
    }
}

// expire waiting for its user's answer holds no lock: karto stores a batch
// meanwhile, and expire then works on the group as karto left it.
TEST_F(NewsbaseLock, is_not_held_while_a_program_waits_for_its_user) {
    open_store();
    auto batch = [&](const std::string& id) {
        std::string a = "Newsgroups: comp.lang.c\nSubject: s\nMessage-ID: " + id + "\n\nbody\n";
        RUN_RESULT packed = run_program("/usr/bin/gzip", {"-c", "-n"}, {},
                                        "#! rnews " + std::to_string(a.size()) + "\n" + a);
        write_file(news->incoming() + "/b" + id, packed.out);
        return run_until(10000000, "karto", {}, run_env(*news, 700000000), "", news->root());
    };
    ASSERT_EQ(batch("<1@x>").code, 0);
    RUNNING expire("expire", {"14"}, run_env(*news, 700000000));
    ASSERT_TRUE(expire.wait_for("comp.lang.c                        , process it: "));
    RUN_RESULT karto = batch("<2@x>");
    EXPECT_EQ(karto.code, 0) << karto.out << karto.err;
    expire.give("yyyyy");
    RUN_RESULT r = expire.finish();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(news->active().find("comp.lang.c complang 00000000 00000002\n"), std::string::npos);
    EXPECT_NE(r.out.find("      2 articles are remaining"), std::string::npos) << r.out;
}

} // namespace
