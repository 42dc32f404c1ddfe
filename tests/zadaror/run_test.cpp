// The run as a whole: banner, batches in name order, "-n", and the older
// settings rules (UUPCSYSRC then UUPCUSRRC, exactly 11 key lines).
#include "zadaror_fixture.h"

#include <filesystem>

namespace {

using WholeRun = ZadarorTest;

// The tests put compressed batches into a temporary news directory, run zadaror there and compare
// the exit code, both output streams and the files left behind. The WholeRun tests follow batches
// from the incoming directory into the group's text, index and active files. The OlderSettings
// tests change the rc files or the environment, and see the effect in the error text or in the
// host name put in front of the stored Path.
const std::string ONE = "#! rnews 1\nNewsgroups: comp.lang.c\nSubject: one\n\nbody one\n";
const std::string TWO = "#! rnews 1\nNewsgroups: comp.lang.c\nSubject: two\n\nbody two\n";

TEST_F(WholeRun, an_empty_incoming_directory_gives_the_banner_only) {
    RUN_RESULT r = run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, BANNER);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(news.active(), standard_active());
}

// The batches are written in the reverse of name order, so a run that took them in the order they
// were made would fail here.
TEST_F(WholeRun, batches_are_taken_in_name_order_and_deleted) {
    put_batch("b2", TWO);
    put_batch("a1", ONE);
    RUN_RESULT r = run();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, processing("a1") + processing("b2"));
    // "#! rnews 1" and its line end are 11 characters, so substr(11) leaves the article without
    // its framing line, which is how it is stored.
    std::string first = ONE.substr(11) + ARTICLE_END;
    EXPECT_EQ(read_file(news.text("complang")), first + TWO.substr(11) + ARTICLE_END);
    // The second article starts right behind the first one's end mark, so its offset is
    // first.size() with ARTICLE_END counted in.
    EXPECT_EQ(read_file(news.index("complang")),
              index_line(0, 1, " one\n") + index_line(long(first.size()), 2, " two\n"));
    EXPECT_FALSE(file_exists(batch_path("a1")));
    EXPECT_FALSE(file_exists(batch_path("b2")));
}

TEST_F(WholeRun, dash_n_leaves_the_first_batch_decompressed_and_stores_nothing) {
    for (const char* flag : {"-n", "-nothing"}) {
        SCOPED_TRACE(flag);
        put_batch("a1", ONE);
        put_batch("b2", TWO);
        RUN_RESULT r = run({flag});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, BANNER);
        // Only a1 is named although b2 is waiting too: the run stops after the first batch.
        EXPECT_EQ(r.out, processing("a1") + "zadaror: " + batch_path("a1") + " decompressed into " +
                             temp_host() + "\n");
        // The framing line is still there, since the text has been decompressed but not yet split.
        EXPECT_EQ(read_file(temp_host()), ONE);
        EXPECT_TRUE(file_exists(batch_path("a1")));
        EXPECT_TRUE(file_exists(batch_path("b2")));
        EXPECT_EQ(news.active(), standard_active());
        EXPECT_EQ(read_file(news.text("complang")), "");
    }
}

TEST_F(WholeRun, any_other_argument_is_ignored) {
    put_batch("a1", ONE);
    RUN_RESULT r = run({"-x"});
    EXPECT_EQ(r.code, 0);
    // The high number 1 shows that the article was filed, so "-x" did not act like "-n".
    EXPECT_EQ(news.active(), standard_active({{"comp.lang.c", 1}}));
}

TEST_F(WholeRun, a_missing_temporary_directory_means_the_batch_cannot_be_unpacked) {
    std::filesystem::remove_all(news.temp());
    put_batch("a1", ONE);
    RUN_RESULT r = run();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, processing("a1") + "cannot open output file " + temp_host() +
                         ".z: No such file or directory\ncould not unpack compressed news batch " +
                         batch_path("a1") + "\n");
    // Nothing of the batch was filed, so it must not be deleted.
    EXPECT_TRUE(file_exists(batch_path("a1")));
}

// The rc files of the fixture: uupc.rc (UUPCSYSRC) has mailserv, nodename,
// newsdir, domain and tempdir; personal.rc (UUPCUSRRC) has mailbox, name,
// Organization, Editor, Home and Signature, and also Replyto and Aliases,
// which this build does not know.
class OlderSettings : public ZadarorTest {
  protected:
    // A run that files the batch deletes it, so the batch is written again before each run. An
    // entry in changes replaces the fixture's environment variable of that name.
    RUN_RESULT run_on_batch(const std::map<std::string, std::string>& changes = {}) {
        put_batch("a1", "#! rnews 1\nPath: feed\nNewsgroups: comp.lang.c\n\nx\n");
        return run_with(changes);
    }
    // Gives the first stored line with its line end. Without a line end, find gives npos, npos + 1
    // wraps to 0 and the result is empty, so a comparison fails plainly.
    std::string stored_path() const {
        std::string text = read_file(news.text("complang"));
        return text.substr(0, text.find('\n') + 1);
    }
};

// The fixture's files hold 5 + 6 = 11 known key lines, so they pass unchanged.
TEST_F(OlderSettings, exactly_eleven_key_lines_are_needed) {
    EXPECT_EQ(run_on_batch().code, 0);
    EXPECT_EQ(stored_path(), "Path: wrenhost!feed\n");

    // a twelfth line, whether a key given twice or one more key, is a failure
    const std::string system = read_file(news.sys_rc());
    std::string files =
        " (UUPCSYSRC=" + news.sys_rc() + ", UUPCUSRRC=" + news.personal_rc() + ")\n";
    // Either line makes 5 + 1 + 6 = 12. HOME in the system file clashes with Home in the personal
    // one, so keys match whatever their case and are counted over both files together.
    for (auto [extra, key] :
         {std::pair{"nodename=again\n", "nodename"}, {"HOME=/elsewhere\n", "Home"}}) {
        // Starting from the saved text keeps the extra line of the pass before out of the count.
        write_file(news.sys_rc(), system + extra);
        RUN_RESULT r = run_on_batch();
        EXPECT_EQ(r.code, 1) << extra;
        EXPECT_EQ(r.err, std::string(BANNER) + "Couldn't read rc info\nrc key '" + key +
                             "' given 2 times, once is all" + files);
        // No "processing" line appears, as the settings are checked before a batch is taken.
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(OlderSettings, ten_key_lines_are_too_few_and_unknown_keys_do_not_count) {
    std::string personal = read_file(news.personal_rc());
    // The erased length is that of the whole line, so it must match the fixture's text exactly;
    // erase throws if the key is not found.
    personal.erase(personal.find("Signature="), std::string("Signature=sig.txt\n").size());
    // This leaves 5 + 5 = 10 known lines, and the two unknown ones do not make up for the missing
    // one.
    write_file(news.personal_rc(), personal + "color textf red\nReplyto=x\n");
    RUN_RESULT r = run_on_batch();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string(BANNER) +
                         "Couldn't read rc info\nrc key 'Signature' missing (UUPCSYSRC=" +
                         news.sys_rc() + ", UUPCUSRRC=" + news.personal_rc() + ")\n");
}

TEST_F(OlderSettings, the_user_file_is_read_after_the_system_file_and_its_values_win) {
    std::string personal = read_file(news.personal_rc());
    personal.erase(personal.find("Signature="), std::string("Signature=sig.txt\n").size());
    // NodeName takes the place of Signature, so the count is 5 + 5 + 1 = 11 again. That is why a
    // repeated key passes here and the missing Signature is not reported: lines are counted, not
    // different keys.
    write_file(news.personal_rc(), personal + "NodeName=userhost\n");
    EXPECT_EQ(run_on_batch().code, 0);
    EXPECT_EQ(stored_path(), "Path: userhost!feed\n");
}

TEST_F(OlderSettings, the_reader_file_is_not_read) {
    write_file(news.root() + "/reader.rc", "nodename=readerhost\n");
    // Had the file been read, its nodename would have been a twelfth key line and the run would
    // have failed.
    EXPECT_EQ(run_on_batch({{"WRENRDRC", news.root() + "/reader.rc"}}).code, 0);
    EXPECT_EQ(stored_path(), "Path: wrenhost!feed\n");
}

TEST_F(OlderSettings, missing_variables_are_reported) {
    struct CASE {
        const char* variable;
        std::string err;
    };
    // The whole error text is compared, so the keys must be listed in the order they are reported.
    // files brings the line end of each message.
    auto missing = [](std::vector<const char*> keys, const std::string& files) {
        std::string text;
        for (const char* key : keys) text += std::string("rc key '") + key + "' missing" + files;
        return text;
    };
    std::string no_user = " (UUPCSYSRC=" + news.sys_rc() + ", UUPCUSRRC not set)\n";
    std::string no_system = " (UUPCSYSRC not set, UUPCUSRRC=" + news.personal_rc() + ")\n";
    for (const CASE& c :
         {CASE{"UUPCUSRRC",
               "Enviroment variable UUPCUSRRC not defined\nCouldn't read rc info\n" +
                   missing({"mailbox", "Signature", "name", "Organization", "Editor", "Home"},
                           no_user)},
          CASE{"UUPCSYSRC",
               "Enviroment variable UUPCSYSRC not defined\nCouldn't read rc info\n" +
                   missing({"mailserv", "nodename", "newsdir", "domain", "tempdir"}, no_system)},
          CASE{"UUPCNEWS", "UUPCNEWS environment variable undefined\n"}}) {
        // An empty value has to count as a variable that is not set.
        RUN_RESULT r = run_with({{c.variable, ""}});
        EXPECT_EQ(r.code, 1) << c.variable;
        EXPECT_EQ(r.err, BANNER + c.err);
    }
}

} // namespace
