// Splitting hand-made batches and storing their articles, byte for byte.
#include "karto_fixture.h"
#include "tests/support/recovery.h"

namespace {

// Builds the active file a run should leave, walking standard_groups() in order. The keys of hi
// are group file names such as "complang", not group names; a group without a key keeps the number
// from its spec, and a key that fits no group is ignored.
std::string standard_active(const std::map<std::string, int>& hi) {
    std::string active;
    for (GROUP_SPEC g : standard_groups()) {
        auto it = hi.find(g.file);
        if (it != hi.end()) g.hi = it->second;
        active += active_line(g);
    }
    return active;
}

// The text and index of a group that received the article count times.
std::string copies(const std::string& one, int count) {
    std::string all;
    for (int i = 0; i < count; i++) all += one;
    return all;
}

// Each copy starts where the one before ends, so an article of 100 bytes stored three times gives
// offsets 0, 100 and 200 with the numbers 1, 2 and 3. A count of zero gives an empty index.
std::string indexed(const std::string& one, int count, const std::string& subject) {
    std::string all;
    for (int i = 0; i < count; i++)
        all += index_line(static_cast<long>(one.size()) * i, i + 1, subject);
    return all;
}

// One article and all it should leave in the store. A group file that copies does not name is
// expected to stay empty, so a case lists just the groups that gain something.
struct ROUTE {
    const char* name;
    std::string article;
    std::map<std::string, int> copies; // group file -> copies stored
    std::string history;
    // Left empty, it means that the expected text is derived from article itself; the case whose
    // "Lines:" line is dropped needs it.
    std::string stored_as = ""; // the article as stored, when it differs
};

class KartoRoutes : public Karto, public ::testing::WithParamInterface<ROUTE> {};

TEST_P(KartoRoutes, an_article_goes_to_its_known_groups_or_to_junk) {
    const ROUTE& route = GetParam();
    put_batch("b1", rnews(route.article));
    RUN_RESULT r = karto();
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    // The counter moves once per article, not per copy: the same single step is expected for two
    // copies, one copy or none.
    EXPECT_EQ(r.out, BANNER + batch_heading("b1") + progress(1));
    // Going through every standard group, not only those in the route, also catches a copy that
    // lands in a wrong group.
    for (const GROUP_SPEC& g : standard_groups()) {
        auto it = route.copies.find(g.file);
        int n = it == route.copies.end() ? 0 : it->second;
        std::string one = stored(route.stored_as.empty() ? route.article : route.stored_as);
        EXPECT_EQ(text(g.file), copies(one, n)) << g.file;
        EXPECT_EQ(index(g.file), indexed(one, n, " S")) << g.file;
    }
    // The copy count can stand in for the highest article number because the groups start empty
    // and number from 1.
    EXPECT_EQ(news.active(), standard_active(route.copies));
    EXPECT_EQ(history(), route.history);
    EXPECT_TRUE(incoming().empty());
}

// The start of a header for the routes that write their other lines by hand, to leave one out or
// put one in an unusual place.
const std::string PLAIN_HEADER = "Path: feed!origin\nFrom: fred@origin.example\n";

// Among these cases a history record appears when "Newsgroups:" names more than one group, even if
// one copy is stored, as for "alt.gone,comp.std.c". Two unknown names make one copy in junk but
// two junk entries, both with number 1. The same group named twice makes copies 1 and 2, and both
// entries carry number 2.
INSTANTIATE_TEST_SUITE_P(
    , KartoRoutes,
    ::testing::Values(
        ROUTE{"one_known_group", article("comp.lang.c", "<r@x>", "S"), {{"complang", 1}}, ""},
        ROUTE{"unknown_then_known",
              article("alt.gone,comp.std.c", "<r@x>", "S"),
              {{"compstd", 1}},
              "<r@x> 700000000 comp.std.c 00000001  \n"},
        ROUTE{"none_known_goes_to_junk",
              article("alt.gone,alt.other", "<r@x>", "S"),
              {{"junk", 1}},
              "<r@x> 700000000 junk 00000001  junk 00000001  \n"},
        ROUTE{"the_same_group_twice_gets_two_copies",
              article("comp.lang.c,comp.lang.c", "<r@x>", "S"),
              {{"complang", 2}},
              "<r@x> 700000000 comp.lang.c 00000002  comp.lang.c 00000002  \n"},
        ROUTE{"any_letter_case_between_blanks_and_tabs",
              article("COMP.LANG.C \t sci.space", "<r@x>", "S"),
              {{"complang", 1}, {"scispace", 1}},
              "<r@x> 700000000 comp.lang.c 00000001  sci.space 00000001  \n"},
        ROUTE{"without_newsgroups_it_is_stored_nowhere",
              PLAIN_HEADER + "Subject: S\nMessage-ID: <r@x>\n\nbody\n",
              {},
              ""},
        ROUTE{"a_lines_line_does_not_end_the_header",
              PLAIN_HEADER + "Lines: 1\nNewsgroups: comp.lang.c,sci.space\nSubject: S\nMessage-ID: "
                             "<r@x>\n\nbody\n",
              {{"complang", 1}, {"scispace", 1}},
              "<r@x> 700000000 comp.lang.c 00000001  sci.space 00000001  \n",
              PLAIN_HEADER +
                  "Newsgroups: comp.lang.c,sci.space\nSubject: S\nMessage-ID: <r@x>\n\nbody\n"},
        ROUTE{"a_message_id_comment_is_not_recorded",
              article("comp.lang.c,sci.space", "<r@x>  (via gateway)", "S"),
              {{"complang", 1}, {"scispace", 1}},
              "<r@x> 700000000 comp.lang.c 00000001  sci.space 00000001  \n"},
        ROUTE{"without_message_id_the_record_says_so",
              PLAIN_HEADER + "Newsgroups: comp.lang.c,sci.space\nSubject: S\n\nbody\n",
              {{"complang", 1}, {"scispace", 1}},
              "<no message-id> 700000000 comp.lang.c 00000001  sci.space 00000001  \n"}),
    [](const ::testing::TestParamInfo<ROUTE>& info) { return std::string(info.param.name); });

// The quoted markers in the second article do not start their lines, so they must not cut it, and
// the "Newsgroups:" line in its body must not send it to sci.space.
TEST_F(Karto, a_batch_is_cut_at_every_line_that_begins_with_rnews) {
    std::string a = article("comp.lang.c", "<a@x>", "First");
    // body lines that quote the marker belong to the article
    std::string b = article("comp.lang.c", "<b@x>", "Second",
                            "quoted:\n> #! rnews 1234\nthe batch said #! rnews 99\n"
                            "Newsgroups: sci.space\n\nrest of it\n");
    std::string c = article("sci.space", "<c@x>", "Tail");
    // noise before the first article, also in front of its marker; an
    // empty article; a last line without its line end, which is kept
    put_batch("b1",
              "noise\nnoise " + rnews(a) + "#! rnews 3\n" + rnews(b) + rnews(c) + "no line end");
    RUN_RESULT r = karto();
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    // Four steps for three stored articles: the empty one is counted too, though it goes nowhere,
    // not even to junk.
    EXPECT_EQ(r.out,
              BANNER + batch_heading("b1") + progress(1) + progress(2) + progress(3) + progress(4));
    EXPECT_EQ(text("complang"), stored(a) + stored(b));
    EXPECT_EQ(index("complang"),
              index_line(0, 1, " First") + index_line(stored(a).size(), 2, " Second"));
    // The unfinished last line belongs to the last article and is given a line end, so that the
    // separator starts on a line of its own.
    EXPECT_EQ(text("scispace"), stored(c + "no line end\n"));
    EXPECT_EQ(index("scispace"), index_line(0, 1, " Tail"));
    EXPECT_EQ(text("junk"), "");
    EXPECT_EQ(news.active(), standard_active({{"complang", 2}, {"scispace", 1}}));
}

// In the first article Message-ID is the last of the three lines to be seen. The "Lines: 3" before
// it is dropped, while the second "Path:" and "Lines: 2" behind it are stored untouched.
TEST_F(Karto, the_header_scan_rewrites_the_path_and_drops_a_lines_line) {
    // a "Lines:" in the header is left out; once Subject, Message-ID and
    // Newsgroups are seen, what follows is body
    std::string d = "Path:  \tfeed!x\nFrom: f\nNewsgroups: rec.autos\nSubject:Tight\nLines: 3\n"
                    "Message-ID: <d@x>\nPath: second!path\nLines: 2\n\nbody\n";
    // With neither "Path:" nor "Subject:", this article is stored as it came: no path line is made
    // up for it, and its index line says "<no subj>".
    std::string e = "Newsgroups: rec.autos\nMessage-ID: <e@x>\n\nno subject\n";
    put_batch("b1", rnews(d) + rnews(e));
    ASSERT_EQ(karto().code, 0);
    // The blanks and the tab behind the first "Path:" shrink to one blank, and the host name goes
    // in front of the old path.
    std::string d_stored = "Path: wrenhost!feed!x\nFrom: f\nNewsgroups: rec.autos\nSubject:Tight\n"
                           "Message-ID: <d@x>\nPath: second!path\nLines: 2\n\nbody\n" +
                           std::string(SEP);
    EXPECT_EQ(text("recautos"), d_stored + e + SEP);
    // The index takes the subject from right behind the colon, so "Subject:Tight" gives "Tight",
    // while the usual "Subject: First" gives " First" with its blank.
    EXPECT_EQ(index("recautos"),
              index_line(0, 1, "Tight") + index_line(d_stored.size(), 2, "<no subj>"));
}

TEST_F(Karto, a_line_that_would_read_as_the_separator_gets_a_blank_in_front) {
    std::string a =
        article("comp.lang.c", "<a@x>", "Sep", "@@@@END of the world\n@@@@end\n@@@END\n");
    put_batch("b1", rnews(a));
    ASSERT_EQ(karto().code, 0);
    // The match is on the start of the line and in any letter case, so "@@@@end" is changed as
    // well; three signs are too few and "@@@END" stays as it is.
    EXPECT_EQ(text("complang"), stored(article("comp.lang.c", "<a@x>", "Sep",
                                               " @@@@END of the world\n @@@@end\n@@@END\n")));
}

TEST_F(Karto, a_long_line_is_stored_in_pieces_without_losing_a_character) {
    // A line of exactly 1020 characters is the longest that stays whole; it must not gain an empty
    // piece behind it.
    std::string exact(1020, 'e'), longer(2500, 'l');
    put_batch("b1", rnews(article("comp.lang.c", "<a@x>", "Long", exact + "\n" + longer + "\n")));
    ASSERT_EQ(karto().code, 0);
    // The 2500 characters become lines of 1020, 1020 and 460. The added line ends are the only
    // change, so joining the pieces gives the old line back.
    std::string pieces = longer.substr(0, 1020) + "\n" + longer.substr(1020, 1020) + "\n" +
                         longer.substr(2040) + "\n";
    EXPECT_EQ(text("complang"),
              stored(article("comp.lang.c", "<a@x>", "Long", exact + "\n" + pieces)));
}

// A "Newsgroups:" line longer than a piece: the first piece ends right
// behind "sci.space" or "comp.std.c". The front of a longer name is no
// group; a whole name that the next piece ends with a comma is one.
TEST_F(Karto, a_newsgroups_line_longer_than_a_piece_files_only_whole_names) {
    // Pads the line so that at_cut ends at character 1020. The 27 are "Newsgroups: " (12),
    // "rec.autos," (10), "alt." (4) and the comma behind the padding (1); with "sci.space" (9)
    // that leaves 984 letters x.
    auto cut_behind = [](const std::string& at_cut, const std::string& behind) {
        std::string pad = "alt." + std::string(1020 - 27 - at_cut.size(), 'x') + ",";
        std::string a = article("rec.autos," + pad + at_cut + behind, "<g@x>", "G");
        // Confirms the padding sum on the finished article: were the cut elsewhere, the names
        // would not be split and the test would prove nothing.
        EXPECT_EQ(a.find(at_cut + behind) + at_cut.size() - a.find("Newsgroups: "), 1020u);
        return a;
    };
    std::string a = cut_behind("sci.space", ".shuttle"), b = cut_behind("comp.std.c", ",alt.x");
    put_batch("b1", rnews(a) + rnews(b));
    ASSERT_EQ(karto().code, 0);
    // Both articles reach rec.autos. The first adds nothing to sci.space, since its name goes on
    // as "sci.space.shuttle"; the second counts in comp.std.c, because the next piece opens with a
    // comma.
    EXPECT_EQ(news.active(), standard_active({{"recautos", 2}, {"compstd", 1}}));
}

TEST_F(Karto, a_long_subject_is_cut_to_fit_the_index_line) {
    put_batch("b1", rnews(article("comp.lang.c", "<a@x>", std::string(300, 's'))));
    ASSERT_EQ(karto().code, 0);
    std::string line = index("complang");
    // The length is checked on its own, so the limit does not rest on index_line() alone.
    EXPECT_EQ(line.size(), 254u);
    // Of the 300 letters 224 remain; with the blank in front and 29 bytes for the rest of the line
    // they make 254.
    EXPECT_EQ(line, index_line(0, 1, " " + std::string(254 - 30, 's')));
}

// The announced length and the real size are set apart on purpose: rnews_line may be far too small
// or too large, or hold no number. It has no line end; the test adds it.
struct SIZE_CASE {
    const char* name;
    std::string rnews_line; // the length line as the feed sent it
    size_t body_bytes;
    char mode; // the letter on the counter
};

class KartoSizes : public Karto, public ::testing::WithParamInterface<SIZE_CASE> {};

TEST_P(KartoSizes, every_article_is_stored_whole_in_each_of_its_groups) {
    const SIZE_CASE& c = GetParam();
    std::string body;
    // Adds whole lines until body_bytes is reached, so the body can run past it by part of a line.
    // The line numbers make a lost, repeated or swapped stretch show up in the comparison.
    for (size_t i = 0; body.size() < c.body_bytes; i++)
        body += "line " + std::to_string(i) + " of a big one\n";
    std::string a = article("comp.lang.c,sci.space", "<big@x>", "Big", body);
    // A small article behind the big one shows that the end of the big one was found despite a
    // wrong count, and that the next offset is right.
    std::string small = article("sci.space", "<after@x>", "After");
    put_batch("b1", c.rnews_line + "\n" + a + rnews(small));
    RUN_RESULT r = karto();
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, BANNER + batch_heading("b1") + progress(1, c.mode) + progress(2));
    EXPECT_EQ(text("complang"), stored(a));
    EXPECT_EQ(text("scispace"), stored(a) + stored(small));
    EXPECT_EQ(index("scispace"),
              index_line(0, 1, " Big") + index_line(stored(a).size(), 2, " After"));
    // No file of this name may remain in the news root after the run, whatever the size or the
    // announced length.
    EXPECT_FALSE(file_exists(news.root() + "/$$item"));
}

// The letter follows the announced length, not the real one: 63999 with a body of about 100 bytes
// gives 'l', while 100 with 150000 bytes gives a blank. 63998 and 63999 are the two sides of the
// limit, and a missing number counts as small.
INSTANTIATE_TEST_SUITE_P(
    Karto, KartoSizes,
    ::testing::Values(SIZE_CASE{"spooled_by_its_length", "#! rnews 63999", 100, 'l'},
                      SIZE_CASE{"kept_in_memory_by_its_length", "#! rnews 63998", 100, ' '},
                      SIZE_CASE{"big_and_spooled", "#! rnews 150000", 150000, 'l'},
                      SIZE_CASE{"big_with_a_small_length", "#! rnews 100", 150000, ' '},
                      SIZE_CASE{"just_too_big_for_memory", "#! rnews 10", 64100, ' '},
                      SIZE_CASE{"without_a_length", "#! rnews", 70000, ' '}),
    [](const ::testing::TestParamInfo<SIZE_CASE>& info) { return std::string(info.param.name); });

TEST_F(Karto, batches_are_taken_in_name_order_and_the_counter_runs_on) {
    std::string a = article("comp.lang.c", "<a@x>", "A"), b = article("comp.lang.c", "<b@x>", "B");
    // "b2" is written first, so taking the batches in order of arrival would fail here.
    put_batch("b2", rnews(b));
    put_batch("a1", rnews(a));
    RUN_RESULT r = karto();
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              BANNER + batch_heading("a1") + progress(1) + batch_heading("b2") + progress(2));
    EXPECT_EQ(text("complang"), stored(a) + stored(b));
    EXPECT_EQ(index("complang"), index_line(0, 1, " A") + index_line(stored(a).size(), 2, " B"));
}

constexpr int MANY = 20; // more groups than karto keeps open

std::vector<GROUP_SPEC> many_groups() {
    std::vector<GROUP_SPEC> groups;
    for (int i = 0; i < MANY; i++)
        groups.push_back({"alt.g" + std::to_string(i), "g" + std::to_string(i)});
    groups.push_back({"junk", "junk"});
    return groups;
}

class KartoManyGroups : public Karto {
  protected:
    KartoManyGroups() : Karto(many_groups()) {}
};

TEST_F(KartoManyGroups, a_feed_that_goes_round_more_groups_than_stay_open_is_stored_in_order) {
    std::string plain;
    std::map<int, std::vector<std::string>> per_group;
    for (int round = 0; round < 3; round++)
        for (int g = 0; g < MANY; g++) {
            // Round 0 ends on group 19 and round 1 starts there, so the last groups come back at
            // once, while group 0 waits through 38 other articles. Round 2 then starts on group 0
            // again.
            int target = round == 1 ? MANY - 1 - g : g; // forwards, backwards, forwards
            std::string a =
                article("alt.g" + std::to_string(target),
                        "<" + std::to_string(round) + "@g" + std::to_string(target) + ">",
                        "R" + std::to_string(round));
            // Articles are kept in feed order, so the one at position i of a group is from round i
            // and has the subject "R" plus i.
            per_group[target].push_back(a);
            plain += rnews(a);
        }
    put_batch("b1", plain);
    ASSERT_EQ(karto().code, 0);
    for (const auto& [g, articles] : per_group) {
        std::string file = "g" + std::to_string(g), want_text, want_index;
        for (size_t i = 0; i < articles.size(); i++) {
            // The index line must be built before the text grows: the offset is the size of what
            // is stored in front of the article.
            want_index += index_line(want_text.size(), i + 1, " R" + std::to_string(i));
            want_text += stored(articles[i]);
        }
        EXPECT_EQ(text(file), want_text) << file;
        EXPECT_EQ(index(file), want_index) << file;
    }
    EXPECT_EQ(store_problems(news), "");
}

// The run closes groups to make room on the way, syncing their files, and
// counts every group at the batch's end. Stopped behind each sync, each
// count and the batch's removal (killed, and by a power cut), it leaves
// groups that the readers take whole and, after the recovery step, nothing
// uncounted in a text file; the next run stores every article.
TEST_F(KartoManyGroups, stopped_behind_each_sync_and_count_the_next_run_stores_every_article) {
    std::string plain;
    std::vector<std::pair<std::string, std::string>> copies; // group, Message-ID
    for (int round = 0; round < 2; round++)
        for (int g = 0; g < 17; g++) {
            int target = round == 1 ? 16 - g : g;
            std::string group = "alt.g" + std::to_string(target);
            std::string id = "<" + std::to_string(round) + "@g" + std::to_string(target) + ">";
            plain += rnews(article(group, id, "R"));
            copies.push_back({group, id});
        }
    // Taken before the first run, since each later stop starts again from these files.
    auto empty = newsbase_files(news, many_groups());
    std::string trace = news.root() + "/trace";
    put_batch("b1", plain);
    // A full run that only records its numbered steps; the stops below are picked from that list.
    ASSERT_EQ(karto({}, "trace=" + trace).code, 0);
    std::vector<WRITE> stops;
    // Syncs and removals are kept, and of the plain writes only those to the active file, which
    // are the counts.
    for (const WRITE& w : read_steps(trace))
        if (w.step != "write" || ends_with(w.path, "/active")) stops.push_back(w);
    // Without this a trace with few steps would let the loops below pass having tested next to
    // nothing.
    ASSERT_GT(stops.size(), 30u);
    for (const WRITE& w : stops)
        for (bool power : {false, true}) {
            // The newsbase and the batch are put back for each stop, because a step number from
            // the trace means the same step only when the run starts from the same state.
            for (const auto& [path, bytes] : empty) write_file(path, bytes);
            put_batch("b1", plain);
            TempDir journal;
            std::string at = std::to_string(w.number) + " " + w.step + " " + w.path;
            std::string faults = "step@" + std::to_string(w.number);
            RUN_RESULT r = karto({}, power ? faults + ",power=" + journal.path() : faults);
            // 137 is how a shell reports death by signal 9. The test ends here if the run was not
            // stopped, as the checks below would then say nothing about a stop.
            ASSERT_EQ(r.code, 128 + 9) << at;
            // Checked before the recovery step, as this is the state that readers meet right after
            // the stop.
            EXPECT_EQ(store_problems(news, true), "") << at;
            recover_every_group(news);
            // This has to come before the next run, which adds text of its own.
            EXPECT_EQ(describe(store_rule_violations(news.news(), RULES_WHOLE_TEXT)), "") << at;
            ASSERT_EQ(karto().code, 0) << at;
            for (const auto& [group, id] : copies) {
                GROUP_ENTRY g;
                // The active file is read again for each article, because the run just made has
                // changed the counts in it.
                for (const GROUP_ENTRY& e : active_groups(news.news()))
                    if (e.group == group) g = e;
                std::vector<STORED_ARTICLE> arts = indexed_articles(news.news(), g);
                // Asks for at least one copy with this Message-ID, not for exactly one.
                EXPECT_TRUE(
                    std::any_of(arts.begin(), arts.end(),
                                [&](const STORED_ARTICLE& a) { return a.message_id == id; }))
                    << id << " after " << at;
            }
        }
}

TEST_F(Karto, new_articles_follow_those_already_in_the_group) {
    std::string old = "Subject: old\n\nold body\n" + std::string(SEP);
    write_file(news.text("complang"), old);
    // The only article has number 8, so the next number, 9, has to come from the active file and
    // not from counting index lines. The three files are written to agree with each other before
    // the run.
    write_file(news.index("complang"), index_line(0, 8, "old"));
    write_file(news.file("active"), standard_active({{"complang", 8}}));
    std::string a = article("comp.lang.c", "<a@x>", "New");
    put_batch("b1", rnews(a));
    ASSERT_EQ(karto().code, 0);
    EXPECT_EQ(text("complang"), old + stored(a));
    EXPECT_EQ(index("complang"), index_line(0, 8, "old") + index_line(old.size(), 9, " New"));
    EXPECT_EQ(news.active(), standard_active({{"complang", 9}}));
}

TEST_F(Karto, a_czadaror_line_in_any_letter_case_is_dropped_before_decompressing) {
    std::string a = article("comp.lang.c", "<a@x>", "A");
    put_batch("b1", rnews(a), "#! CzaDaRor\n");
    RUN_RESULT r = karto();
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(text("complang"), stored(a));
    // The ".z" work file holds just the compressed bytes, so the line in front was gone before
    // decompression began.
    EXPECT_EQ(read_file(work_file() + ".z"), gzip_bytes(rnews(a)));
    EXPECT_FALSE(file_exists(work_file()));
}

TEST_F(Karto, a_batch_without_articles_is_reported_and_set_aside) {
    std::string packed = gzip_bytes("just some text\nwithout any article\n");
    write_file(batch("b1"), packed);
    RUN_RESULT r = karto();
    EXPECT_EQ(r.code, 2);
    // The same sentence is expected on the output behind "ZaDaror: " and in the log between line
    // ends.
    std::string line =
        "batch " + batch("b1") + " holds no article: set aside as " + news.incoming() + "/bad/b1";
    EXPECT_EQ(r.out, BANNER + batch_heading("b1") + "\nZaDaror: not a news file or no msgs found." +
                         "\nZaDaror: " + line);
    EXPECT_EQ(log(), "\n" + line + "\n");
    EXPECT_TRUE(incoming().empty());
    EXPECT_EQ(read_file(news.incoming() + "/bad/b1"), packed);
    // A batch set aside uses up no article numbers.
    EXPECT_EQ(news.active(), standard_active({}));
}

TEST_F(Karto, an_empty_incoming_directory_prints_only_the_banner) {
    RUN_RESULT r = karto();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, BANNER);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(news.active(), standard_active({}));
    // With nothing to report, the run does not even create the log file.
    EXPECT_FALSE(file_exists(news.root() + "/karto.log"));
}

} // namespace
