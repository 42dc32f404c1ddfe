// Expiring the history file.
#include "expire_fixture.h"

namespace {

// Runs expire on a history file made from lines of id, nine-digit time stamp and group list, and
// compares the file left behind with the records that should survive. The groups hold no articles
// here, so the runs get no keys. A history that can't be opened, or a new one that can't be made,
// ends the run with code 1; a failure while writing or replacing it ends with code 0 and the old
// file in place.
std::string record(const std::string& id, long stamp,
                   const std::string& tail = "comp.lang.c 00000001  junk 00000002  ") {
    char head[64];
    std::snprintf(head, sizeof head, " %09ld ", stamp);
    return id + head + tail + "\n";
}

class ExpireHistory : public ExpireTest {};

TEST_F(ExpireHistory, a_record_exactly_as_old_as_the_limit_goes_and_long_records_stay_whole) {
    // A record stays only if it is younger than the limit: with ten days, stamp 799136000 goes and
    // 799136001 stays. An article of exactly that age would stay in its group.
    const long limit = 10L * DAY;
    std::string kept = record("<young@x>", NOW - limit + 1) +
                       record("<long@x>", NOW - DAY, std::string(700, 'g') + " 00000003  ") +
                       record("<future@x>", 2000000000L) + record("<now@x>", NOW);
    // The kept records are mixed with ones that must go, and must come out in their old order. A
    // line without a stamp and an empty line are dropped as well.
    std::string history = record("<limit@x>", NOW - limit) + kept.substr(0, kept.find('\n') + 1) +
                          record("<ancient@x>", 100) + "no-stamp-here\n\n" +
                          kept.substr(kept.find('\n') + 1);
    write_file(news.file("history"), history);
    write_file(news.file("history.bak"), "left by an older run\n");
    RUN_RESULT r = expire("10", "");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read_file(news.file("history")), kept);
    EXPECT_FALSE(file_exists(news.file("history.new")));
    EXPECT_FALSE(file_exists(news.file("history.bak")));
}

TEST_F(ExpireHistory, no_days_drop_every_record_up_to_now) {
    // With 0 days the limit is NOW itself, so only a stamp in the future is left.
    write_file(news.file("history"),
               record("<a@x>", NOW) + record("<b@x>", NOW - 1) + record("<c@x>", NOW + 1));
    ASSERT_EQ(expire("0", "").code, 0);
    EXPECT_EQ(read_file(news.file("history")), record("<c@x>", NOW + 1));
}

TEST_F(ExpireHistory, a_history_that_cannot_be_read_or_made_stops_the_run) {
    std::string history = record("<a@x>", NOW);
    write_file(news.file("history"), history);
    // Making the new file fails before the old one is touched, which the comparison below
    // confirms.
    RUN_RESULT r = expire("10", "", "open=history.new");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.substr(r.err.find("expire:")), "expire: cannot open file " +
                                                       news.file("history.new") +
                                                       " for output: Permission denied\n");
    EXPECT_EQ(read_file(news.file("history")), history);

    std::remove(news.file("history").c_str());
    r = expire("10", "");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.substr(r.err.find("expire:")), "expire: cannot open file " +
                                                       news.file("history") +
                                                       " for input: No such file or directory\n");
}

TEST_F(ExpireHistory, no_room_for_the_new_history_keeps_the_old_one) {
    // The record with stamp 100 is due to go, so an unchanged file shows that the replacement did
    // not happen. Each record is 54 bytes long, so the limit of 30 falls inside the first one.
    std::string history = record("<a@x>", NOW) + record("<b@x>", NOW - 1) + record("<c@x>", 100);
    write_file(news.file("history"), history);
    std::string path = news.file("history");
    const std::pair<std::string, std::string> cases[] = {
        {"short=history.new@30", "expire: no room to expire " + path + "\n"},
        {"rename=news/history", "expire: can't replace " + path + ", Input/output error\n"},
    };
    for (const auto& [faults, message] : cases) {
        RUN_RESULT r = expire("10", "", faults);
        EXPECT_EQ(r.code, 0) << faults;
        EXPECT_EQ(read_file(news.file("history")), history) << faults;
        EXPECT_FALSE(file_exists(news.file("history.new"))) << faults;
        EXPECT_EQ(r.err.substr(r.err.find("expire: ")), message);
        EXPECT_NE(r.out.find("Of the newsgroups that were altered:"), std::string::npos) << faults;
    }
}

} // namespace
