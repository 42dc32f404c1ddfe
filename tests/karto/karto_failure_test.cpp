// Failures: what karto reports, what it logs, and that a stopped run leaves
// a newsbase the readers take and a batch that the next run stores whole.
#include "karto_fixture.h"

#include <set>

namespace {

// The frame karto puts round the message of a fatal stop. Tests expect the same text at the end of
// standard output and as the whole of karto.log, so a change of wording in karto needs only this
// one edit here.
std::string record(const std::string& msg) {
    return "\nERROR! " + msg + "\nexiting...\n";
}

// Three articles: one for comp.lang.c, one cross-posted to comp.lang.c
// and sci.space, and a big one for sci.space that goes through the spool.
std::string three_articles() {
    // Each line is 39 bytes, so the loop ends after 3847 of them, at 150033 bytes.
    std::string big;
    while (big.size() < 150000) big += "a line of a big article, to be spooled\n";
    return rnews(article("comp.lang.c", "<a@x>", "A")) +
           rnews(article("comp.lang.c,sci.space", "<b@x>", "B")) +
           rnews(article("sci.space", "<c@x>", "C", big));
}

// Looks for presence only: the ID checks don't mind the order of the articles or a repeated one.
// What binds index, text and counts together is left to store_problems.
void expect_all_three_stored(const NewsDir& news) {
    EXPECT_EQ(store_problems(news), "");
    auto groups = read_active(news);
    // Goes from a group's file name to the Message-IDs its index reaches. A group that is not in
    // the active file gives an empty list, so the expectations below fail in the normal way.
    auto ids = [&](const char* file) {
        for (const ACTIVE_ENTRY& g : groups)
            if (g.file == file) return indexed_ids(news, g);
        return std::vector<std::string>{};
    };
    auto complang = ids("complang"), scispace = ids("scispace");
    auto has = [](const std::vector<std::string>& v, const char* id) {
        return std::find(v.begin(), v.end(), id) != v.end();
    };
    // The cross-post <b@x> has to be in both groups; the other two are looked for in their own
    // group.
    EXPECT_TRUE(has(complang, "<a@x>") && has(complang, "<b@x>"));
    EXPECT_TRUE(has(scispace, "<b@x>") && has(scispace, "<c@x>"));
}

TEST_F(Karto, settings_that_cannot_be_read_end_the_run_with_1) {
    // The personal settings file exists but is empty, so the run gets as far as looking up its
    // keys and then reports eight of them as missing. The whole of standard error is compared,
    // which makes the order and the letter case of the keys below part of the test.
    write_file(news.personal_rc(), "");
    put_batch("b1", rnews(article("comp.lang.c", "<a@x>", "A")));
    RUN_RESULT r = karto();
    EXPECT_EQ(r.code, 1);
    // The banner alone, with no batch heading: the run ended before it took up b1, which is why
    // the batch must still be there.
    EXPECT_EQ(r.out, BANNER);
    std::string files = " (WRENRDRC=" + news.personal_rc() + ", UUPCSYSRC=" + news.sys_rc() + ")\n";
    std::string missing;
    for (const char* key :
         {"mailbox", "Signature", "name", "Organization", "Replyto", "Editor", "Home", "Aliases"})
        missing += std::string("rc key '") + key + "' missing" + files;
    EXPECT_EQ(r.err, "\nCouldn't read rc info\n" + missing);
    EXPECT_EQ(incoming(), std::vector<std::string>{"b1"});
}

// The compress karto runs is the one installed beside it, whatever PATH
// holds; when it cannot do its work (it is missing, or it fails other than
// on the data) the run stops with its exit status.
TEST_F(Karto, compress_is_the_one_beside_karto_whatever_the_path_holds) {
    // put_batch runs gzip with the test's own environment, so the batch can still be packed; the
    // empty directory is the PATH of the karto run alone.
    TempDir empty;
    std::string a = article("comp.lang.c", "<a@x>", "A");
    put_batch("b1", rnews(a));
    RUN_RESULT r = karto({}, "", empty.path());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(text("complang"), stored(a));
}

// One way for compress to fail. The report holds the placeholders DIR, WORK and BATCH, because the
// real paths belong to temporary directories that exist only once the test's fixture has been
// made.
struct BROKEN_COMPRESS {
    const char* name;
    const char* script; // nullptr: none beside karto
    std::string report;
};

class KartoBrokenCompress : public Karto, public ::testing::WithParamInterface<BROKEN_COMPRESS> {
  protected:
    // Holds the copy of karto and its compress. As a member it outlives the run, and the expected
    // message can still name its path afterwards.
    TempDir installed;
};

TEST_P(KartoBrokenCompress, stops_the_run_with_its_exit_status_and_the_batch_stays) {
    const BROKEN_COMPRESS& c = GetParam();
    // install_beside writes a compress file in any case, so for the "missing" case it has to be
    // removed again afterwards.
    install_beside(installed, c.script ? c.script : "");
    if (!c.script) std::remove((installed / "compress").c_str());
    put_batch("b1", rnews(article("comp.lang.c", "<a@x>", "A")));
    RUN_RESULT r = karto();
    // karto's own exit code is 255 in all three cases; a failing status of compress (127 or 137)
    // is seen in the message.
    EXPECT_EQ(r.code, 255);
    std::string msg = c.report;
    // Each of these loops searches from the start again after a replacement, so it ends only when
    // the path put in does not contain the placeholder itself.
    for (size_t at; (at = msg.find("DIR")) != std::string::npos;)
        msg.replace(at, 3, installed.path());
    for (size_t at; (at = msg.find("WORK")) != std::string::npos;) msg.replace(at, 4, work_file());
    for (size_t at; (at = msg.find("BATCH")) != std::string::npos;) msg.replace(at, 5, batch("b1"));
    EXPECT_EQ(r.out, BANNER + batch_heading("b1") + record(msg));
    EXPECT_EQ(log(), record(msg));
    EXPECT_EQ(incoming(), std::vector<std::string>{"b1"});
    EXPECT_EQ(text("complang"), "");
    // Signal 9 is reported as 128 + 9 = 137, and standard error has to name that status.
    if (c.script && std::string(c.name) == "killed") {
        EXPECT_EQ(r.err, "\nSystem Reports: exit status 137\n"); // not a stale errno
    }
}

// Three different points of failure: no program to start (127, the shell's code for a command not
// found), a script that kills its own shell through $$, and one that succeeds but writes nothing.
// The last passes the status check and is noticed only when the unpacked file is opened, with
// errno 2 for no such file.
INSTANTIATE_TEST_SUITE_P(
    Karto, KartoBrokenCompress,
    ::testing::Values(
        BROKEN_COMPRESS{
            "missing", nullptr,
            "spawning to compress: DIR/compress -d failed with exit status 127 on BATCH"},
        BROKEN_COMPRESS{
            "killed", "#!/bin/sh\nkill -9 $$\n",
            "spawning to compress: DIR/compress -d failed with exit status 137 on BATCH"},
        BROKEN_COMPRESS{"without_output", "#!/bin/sh\nexit 0\n",
                        "cannot open uncompressed file WORK - errno 2"}),
    [](const ::testing::TestParamInfo<BROKEN_COMPRESS>& info) {
        // The name becomes part of the test's name, so it must be unique in the table and hold
        // only letters, digits and underscores.
        return std::string(info.param.name);
    });

TEST_F(Karto, a_work_copy_that_cannot_be_created_stops_the_run) {
    put_batch("b1", rnews(article("comp.lang.c", "<a@x>", "A")));
    // The fault hits the packed copy, the work file's name with .z added. Two reports follow: the
    // one that names this file and errno 13, then the fatal record that names the batch.
    RUN_RESULT r = karto({}, "open=$zadaror.z");
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.out, BANNER + batch_heading("b1") + "\nZaDaror: cannot open output file " +
                         work_file() + ".z - errno 13 (Permission denied)" +
                         record("could not unpack compressed news batch " + batch("b1")));
    EXPECT_EQ(incoming(), std::vector<std::string>{"b1"});
}

TEST_F(Karto, junk_is_needed_and_missing) {
    write_file(news.file("active"), active_line({"comp.lang.c", "complang"}));
    // The first article has a known group and the second has none, so the run gets to progress
    // mark 2 before it stops. The newsbase must obey its rules even though an article was handled
    // before the stop.
    put_batch("b1", rnews(article("comp.lang.c", "<a@x>", "A")) +
                        rnews(article("alt.gone", "<g@x>", "G")));
    RUN_RESULT r = karto();
    EXPECT_EQ(r.code, 255);
    std::string missing = "there must be a junk file! (no group junk in " + news.file("active") +
                          "; wrenfeld-site add-group junk adds it)";
    EXPECT_EQ(r.out, BANNER + batch_heading("b1") + progress(1) + progress(2) + record(missing));
    EXPECT_EQ(log(), record(missing));
    EXPECT_EQ(incoming(), std::vector<std::string>{"b1"});
    EXPECT_EQ(store_problems(news), "");
}

TEST_F(Karto, junk_whose_files_are_missing_is_told_from_junk_missing_from_the_active_file) {
    // Both files go, hence -1 for nidx and for text in the message. The active file still lists
    // junk, and that alone changes the hint in the final record from add-group to check --heal.
    std::remove(news.text("junk").c_str());
    std::remove(news.index("junk").c_str());
    put_batch("b1", rnews(article("alt.gone", "<g@x>", "G")));
    RUN_RESULT r = karto();
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.out, BANNER + batch_heading("b1") + progress(1) +
                         "\nZaDaror: couldn't open newsbase files, nidx: -1, text: -1, errno 2 "
                         "(group junk: " +
                         news.text("junk") +
                         ": No such file or directory; wrenfeld-site check --heal makes the "
                         "missing files)" +
                         record("there must be a junk file! (junk is in the active file but its "
                                "files cannot be opened; wrenfeld-site check --heal mends them)"));
    EXPECT_EQ(incoming(), std::vector<std::string>{"b1"});
}

// Only an article for no known group needs "junk": a cross-post that also
// names an unknown group is stored in the known ones and recorded.
TEST_F(Karto, without_junk_a_cross_post_naming_an_unknown_group_is_stored) {
    write_file(news.file("active"),
               active_line({"comp.lang.c", "complang"}) + active_line({"sci.space", "scispace"}));
    put_batch("b1", rnews(article("comp.lang.c,alt.gone,sci.space", "<a@x>", "A")));
    RUN_RESULT r = karto();
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // The unknown alt.gone leaves no trace in the record, which lists the two known groups, each
    // with its article number 1. The time stamp is the fixed CLOCK, so the line can be compared
    // exactly.
    EXPECT_EQ(history(), "<a@x> 700000000 comp.lang.c 00000001  sci.space 00000001  \n");
    EXPECT_TRUE(incoming().empty());
    EXPECT_EQ(store_problems(news), "");
}

TEST_F(Karto, a_group_whose_files_are_missing_is_passed_over) {
    // Only the text file goes, so the message shows nidx: 1 beside text: -1. Article a has a
    // second group to go to; b has no other and ends up in junk.
    std::remove(news.text("complang").c_str());
    std::string a = article("comp.lang.c,sci.space", "<a@x>", "A"),
                b = article("comp.lang.c", "<b@x>", "B");
    put_batch("b1", rnews(a) + rnews(b));
    RUN_RESULT r = karto();
    EXPECT_EQ(r.code, 0);
    std::string missing = "\nZaDaror: couldn't open newsbase files, nidx: 1, text: -1, errno 2 "
                          "(group comp.lang.c: " +
                          news.text("complang") +
                          ": No such file or directory; wrenfeld-site check --heal makes the "
                          "missing files)";
    // The message comes once for each article: having failed for a does not keep karto from trying
    // the group again for b.
    EXPECT_EQ(r.out, BANNER + batch_heading("b1") + progress(1) + missing + progress(2) + missing);
    EXPECT_EQ(text("scispace"), stored(a));
    EXPECT_EQ(text("junk"), stored(b)); // rather than lost
    EXPECT_TRUE(incoming().empty());
}

// One failing write and how the run must end. Code 255 marks karto's own stops, which are logged;
// code 1 marks the library's stops, which leave their message on standard error and no log.
struct WRITE_FAILURE {
    const char* name;
    const char* faults;
    int code;
    std::string report; // the log record, or for the library's own stops its message
};

class KartoWriteFailures : public Karto, public ::testing::WithParamInterface<WRITE_FAILURE> {};

TEST_P(KartoWriteFailures, a_failed_write_stops_the_run_and_the_next_run_stores_the_batch) {
    const WRITE_FAILURE& c = GetParam();
    put_batch("b1", three_articles());
    // The faults reach karto through WRENFELD_FAULTS and hold for this run alone; the second run
    // below passes none.
    RUN_RESULT r = karto({}, c.faults);
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    std::string report = c.report;
    // Only the work_copy case has the placeholder; the other reports stay as they are.
    if (size_t at = report.find("$TEMP"); at != std::string::npos)
        report.replace(at, 5, news.temp());
    if (c.code == 255) {
        EXPECT_EQ(log(), record(report));
        // Without this guard, output shorter than the record would make the subtraction below wrap
        // round, and substr would throw.
        ASSERT_GE(r.out.size(), record(report).size());
        EXPECT_EQ(r.out.substr(r.out.size() - record(report).size()), record(report));
        // The 35 characters reach as far as the "d" of "device", enough to tell that the cause is
        // a full disk (errno 28) without comparing what follows.
        EXPECT_EQ(r.err.substr(0, 35), "\nSystem Reports: No space left on d") << r.err;
    } else {
        EXPECT_NE(r.err.find(report), std::string::npos) << r.err;
        EXPECT_FALSE(file_exists(news.root() + "/karto.log"));
    }
    EXPECT_EQ(incoming(), std::vector<std::string>{"b1"});
    EXPECT_EQ(store_problems(news), "");
    // karto runs in the root directory, so a spool file left behind by the stop would be found
    // here.
    EXPECT_FALSE(file_exists(news.root() + "/$$item"));

    RUN_RESULT again = karto();
    EXPECT_EQ(again.code, 0) << again.out << again.err;
    EXPECT_TRUE(incoming().empty());
    expect_all_three_stored(news);
}

// Five cases end with 255 and two with 1. The two spool cases rely on the big article: one fails
// while $$item is filled, the other while it is copied to the group. The 5000 there lies well past
// the small cross-post, under 200 bytes, that goes into scispace first.
INSTANTIATE_TEST_SUITE_P(
    , KartoWriteFailures,
    ::testing::Values(WRITE_FAILURE{"text_file", "short=complang@10", 255,
                                    "can't write to newsbase, base comp.lang.c, errno 28"},
                      WRITE_FAILURE{"index_file", "short=complang.IDX@40", 255,
                                    "can't write to newsbase idx, base comp.lang.c, errno 28"},
                      WRITE_FAILURE{"spool_file", "short=$$item@1000", 255,
                                    "could not write to spool file - errno 28"},
                      WRITE_FAILURE{"spool_file_copy", "short=scispace@5000", 255,
                                    "could not write to newsbase - errno 28"},
                      WRITE_FAILURE{"work_copy", "short=$zadaror.z@10", 255,
                                    "Unable to write to disk! (tmp batch file) - errno 28 "
                                    "($TEMP/$zadaror.z)"},
                      WRITE_FAILURE{"history_file", "short=history@10", 1,
                                    "history: cannot write to file"},
                      WRITE_FAILURE{"active_file", "short=active@5", 1,
                                    "active file update failed for comp.lang.c"}),
    [](const ::testing::TestParamInfo<WRITE_FAILURE>& info) {
        return std::string(info.param.name);
    });

TEST_F(Karto, a_spool_file_that_cannot_be_made_stops_the_run) {
    // The batch must contain the big article, since that is the one that goes through $$item.
    put_batch("b1", three_articles());
    RUN_RESULT r = karto({}, "open=$$item");
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(log(), record("could not open spool file, errno - 13 (" + news.root() + "/$$item)"));
    EXPECT_EQ(store_problems(news), "");
}

// Killed after so many bytes written, the run leaves a newsbase the
// readers take (index lines it did not count yet may follow the counted
// ones); the next run cuts those and stores the batch.
class KartoKilled : public Karto {
  protected:
    // Kills a run on the batch at the byte given; false when the run
    // finished before it.
    bool kill_and_rerun(const std::string& plain, long at) {
        // Callers use this in a loop on one fixture, so each round has to start from empty groups
        // and an empty history; otherwise articles of an earlier round would hide a loss.
        reset_news();
        put_batch("b1", plain);
        RUN_RESULT r = karto({}, "kill@" + std::to_string(at));
        // Exit code 0 means that the kill point lies beyond all that the run writes. That is how
        // the caller's loop learns to stop, and nothing is checked in that round.
        if (r.code == 0) return false;
        EXPECT_EQ(r.code, 128 + 9) << at;
        EXPECT_EQ(incoming(), std::vector<std::string>{"b1"}) << at;
        // Index lines beyond the count are allowed here, straight after the kill. The same check
        // after the second run is strict, so that run must have cut them.
        EXPECT_EQ(store_problems(news, true), "") << at;
        RUN_RESULT again = karto();
        EXPECT_EQ(again.code, 0) << at << again.out;
        EXPECT_EQ(store_problems(news), "") << at;
        return true;
    }
};

TEST_F(KartoKilled, at_every_write_of_a_small_batch) {
    // All three articles name comp.lang.c, so its index must reach three IDs whatever the kill
    // point. The last one names the two groups in the opposite order to the second.
    std::string small = rnews(article("comp.lang.c", "<a@x>", "A")) +
                        rnews(article("comp.lang.c,sci.space", "<b@x>", "B")) +
                        rnews(article("sci.space,comp.lang.c", "<c@x>", "C"));
    long at = 1;
    while (kill_and_rerun(small, at)) {
        for (const ACTIVE_ENTRY& g : read_active(news)) {
            std::vector<std::string> ids = indexed_ids(news, g);
            if (g.file == "complang") {
                // The set folds repeats, so this shows that no article was lost, not that none was
                // stored twice.
                EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u) << at;
            }
        }
        // With points at 1, 14, 27 and so on, a write of 17 bytes cannot fall between two of them:
        // one that covers bytes 15 to 31 is hit at 27.
        at += 13; // less than any write that counts: an active entry is 17 bytes
    }
    // Guards against a loop that ends at once, say because the kill had no effect. Passing 500 in
    // steps of 13 takes at least 39 killed runs.
    EXPECT_GT(at, 500);
}

TEST_F(KartoKilled, while_spooling_a_big_article) {
    // The last points lie beyond the size of the batch, a little over 150,000 bytes; they can be
    // reached because the big article is written to the spool file and then again to its group.
    for (long at : {600L, 20000L, 120000L, 160000L, 200000L}) {
        EXPECT_TRUE(kill_and_rerun(three_articles(), at)) << at;
        expect_all_three_stored(news);
    }
}

// Killed behind the write that makes the history file's buffer go to the
// system, karto leaves the last record cut off; the next run takes it off
// before it appends, so no record runs into the one written after it.
TEST_F(KartoKilled, a_history_record_cut_off_by_the_kill_does_not_swallow_the_next_one) {
    std::string plain;
    // A history record here is 60 to 62 bytes long, so 150 of them make about 9 KB, enough to
    // cross eight marks of 1 KB.
    for (int i = 0; i < 150; i++)
        plain += rnews(article("comp.lang.c,comp.std.c", "<" + std::to_string(i) + "@x>", "S"));
    std::string trace = news.root() + "/trace";
    put_batch("b1", plain);
    // A whole run is traced first, to learn at which byte, counted over the writes to all files,
    // each write to the history ends; kill@ takes the same count.
    ASSERT_EQ(karto({}, "trace=" + trace).code, 0);
    // the writes that fill a buffer of 1 KB, 2 KB, 4 KB, ...
    std::vector<long long> history_writes;
    long long history_bytes = 0;
    for (const WRITE& w : read_trace(trace)) {
        if (w.path != news.file("history")) continue;
        // True when the write crosses a multiple of 1024: one of 61 bytes that starts at 966 ends
        // at 1027, and the quotient goes from 0 to 1. Larger buffers with sizes of a power of two
        // fill at such multiples too, so their points are included.
        if ((history_bytes + w.bytes) / 1024 != history_bytes / 1024)
            history_writes.push_back(w.end());
        history_bytes += w.bytes;
    }
    bool torn = false;
    for (long long at : history_writes) {
        reset_news();
        put_batch("b1", plain);
        ASSERT_EQ(karto({}, "kill@" + std::to_string(at)).code, 128 + 9);
        std::string h = history();
        // A whole record ends with a newline, so any other last character means that the kill cut
        // one off.
        torn = !h.empty() && h.back() != '\n';
        // Leaves the newsbase just as this kill left it. The run after the loop has to start from
        // that state, so nothing may reset it in between.
        if (torn) break;
    }
    // Without a torn record the checks below would pass and prove nothing.
    ASSERT_TRUE(torn) << "no kill left a record cut off";
    ASSERT_EQ(karto().code, 0);
    std::set<std::string> ids;
    for (const std::string& record : lines_of(history())) {
        std::istringstream words(record);
        std::string id, stamp, g1, n1, g2, n2, more;
        words >> id >> stamp >> g1 >> n1 >> g2 >> n2;
        // Two records run together would show as a second "<" in the first word, a wrong group
        // name or a seventh word.
        EXPECT_TRUE(id.front() == '<' && id.find('<', 1) == std::string::npos &&
                    g1 == "comp.lang.c" && g2 == "comp.std.c" && !(words >> more))
            << record;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 150u);
    EXPECT_EQ(store_problems(news), "");
}

// A batch of more than 16 MB of articles commits in the middle as well:
// stopped right behind either commit point (the rename of its progress
// record), or between, the next run leaves what one whole run leaves.
TEST_F(KartoKilled, a_big_batch_that_commits_on_the_way_ends_as_one_whole_run) {
    // The mix has single groups, a cross-post to two known groups, and one that names an unknown
    // group beside a known one.
    const char* groups[] = {"comp.lang.c", "sci.space", "comp.lang.c,comp.std.c", "rec.autos",
                            "sci.space,alt.unknown"};
    std::string plain;
    // 20 << 20 is 20,971,520 bytes, safely past the 16 MB after which karto commits before the end
    // of the batch.
    for (int i = 0; plain.size() < (20u << 20); i++)
        plain += rnews(article(groups[i % 5], "<" + std::to_string(i) + "@big>",
                               "Article " + std::to_string(i), std::string(3000, 'x') + "\n"));
    // The uninterrupted run gets a news directory of its own to serve as the model. karto_in gives
    // both directories the same fixed clock, without which the files could not be compared byte
    // for byte.
    NewsDir other;
    write_file(other.incoming() + "/b1", plain);
    std::string trace = other.root() + "/trace";
    ASSERT_EQ(karto_in(other, {}, "trace=" + trace).code, 0);
    // The end of the last write is the number of bytes the whole run writes; the kill points below
    // are fractions of it.
    long long total = read_trace(trace).back().end();
    auto whole = newsbase_files(other, standard_groups());
    auto same_as_whole = [&] {
        auto now = newsbase_files(news, standard_groups());
        bool same = now.size() == whole.size();
        // Walks both lists in step, comparing contents and the names behind each news directory,
        // since the directories themselves differ. The size test comes first, so b cannot run past
        // its end.
        for (auto a = now.begin(), b = whole.begin(); same && a != now.end(); ++a, ++b)
            same = a->first.substr(news.news().size()) == b->first.substr(other.news().size()) &&
                   a->second == b->second;
        return same;
    };
    // Two stops are tied to renames of the progress record, the other two to 55% and 85% of the
    // bytes written.
    for (const std::string& stop :
         {std::string("killrename=.progress@2"), std::string("killrename=.progress@3"),
          "kill@" + std::to_string(total * 11 / 20), "kill@" + std::to_string(total * 17 / 20)}) {
        reset_news();
        // Has to come after reset_news, which empties the incoming directory. The batch is written
        // unpacked, as in the model run.
        write_file(batch("b1"), plain);
        RUN_RESULT r = karto({}, stop);
        EXPECT_EQ(r.code, 128 + 9) << stop;
        EXPECT_EQ(store_problems(news, true), "") << stop;
        ASSERT_EQ(karto().code, 0) << stop;
        EXPECT_TRUE(same_as_whole()) << stop;
    }
}

// comp.lang.c holding the text and index given and counting articles 1
// to hi, junk empty, and a batch of one more article for comp.lang.c.
std::string group_by_hand(const NewsDir& news, const std::string& text, const std::string& index,
                          int hi) {
    write_file(news.text("complang"), text);
    write_file(news.index("complang"), index);
    write_file(news.file("active"),
               active_line({"comp.lang.c", "complang", 0, hi}) + active_line({"junk", "junk"}));
    // Handed back so that the caller can pack it into a batch and also work out the text expected
    // in the group.
    return article("comp.lang.c", "<a@x>", "A");
}

// Kept in stored form, with the local site in the path and the separator at the end, because the
// tests write them straight into the group's text file.
const std::string ONE = stored(article("comp.lang.c", "<1@x>", "One"));
const std::string TWO = stored(article("comp.lang.c", "<2@x>", "Two"));

TEST_F(Karto, index_lines_and_text_that_a_stopped_run_did_not_count_are_cut_before_new_ones) {
    std::string one = ONE, two = TWO;
    std::string torn = "Path: feed!origin\nFrom: fr";
    std::string counted = index_line(0, 1, " One");
    // The count is 1, so everything behind article One is uncounted: a whole second article, the
    // start of a third, the second index line and five stray digits.
    std::string a = group_by_hand(news, one + two + torn,
                                  counted + index_line(one.size(), 2, " Two") + "00000", 1);
    put_batch("b1", rnews(a));
    RUN_RESULT r = karto();
    EXPECT_EQ(r.code, 0);
    std::string base = news.text("complang");
    // An index line with a four-character subject is 33 bytes, and the five digits make it 38. The
    // messages come after the progress mark, so the cutting is done when an article for the group
    // arrives.
    EXPECT_EQ(r.out, BANNER + batch_heading("b1") + progress(1) +
                         "\nZaDaror: cut 38 bytes of uncounted lines off index " + base + ".IDX" +
                         " (group comp.lang.c)\nZaDaror: cut " +
                         std::to_string(two.size() + torn.size()) +
                         " bytes of uncounted text off " + base + " (group comp.lang.c)");
    // The new article takes number 2 and the offset right behind One, both of which the uncounted
    // article had held.
    EXPECT_EQ(index("complang"), counted + index_line(one.size(), 2, " A"));
    EXPECT_EQ(text("complang"), one + stored(a));
    EXPECT_EQ(store_problems(news), "");
}

TEST_F(Karto, the_text_of_a_group_whose_index_is_out_of_step_is_left_whole) {
    std::string one = ONE, two = TWO;
    // two is counted, not indexed
    std::string a = group_by_hand(news, one + two, index_line(0, 1, " One"), 2);
    put_batch("b1", rnews(a));
    RUN_RESULT r = karto();
    EXPECT_EQ(r.code, 0);
    // No "cut" message may follow the progress mark.
    EXPECT_EQ(r.out, BANNER + batch_heading("b1") + progress(1));
    EXPECT_EQ(text("complang"), one + two + stored(a)); // grpheal can still find two
}

} // namespace
