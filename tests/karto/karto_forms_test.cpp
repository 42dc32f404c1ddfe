// The batches a real feed sends, in every form, and those that are not
// whole or not news: each form is filed as its rnews text is; a batch cut
// short stores its whole articles and waits for the rest; a bad batch is
// set aside and the run goes on.
#include "karto_fixture.h"

#include "newsstore/newsstore.h"
#include "tests/support/feed_forms.h"

#include <set>
#include <unistd.h>

namespace {

// The rnews text of two demo groups' articles, with exact counts.
std::string demo_text() {
    std::string text;
    for (const char* folder : {"comp.graphics", "sci.space"})
        for (const std::string& a : demo_folder(folder)) text += rnews_of(a);
    return text;
}

// The news directory's files by their names below it, to compare two.
std::map<std::string, std::string> newsbase_of(const NewsDir& news) {
    std::map<std::string, std::string> files;
    for (const auto& [path, bytes] : newsbase_files(news, demo_groups()))
        files[path.substr(news.news().size())] = bytes;
    return files;
}

class KartoForms : public Karto {
  protected:
    KartoForms() : Karto(demo_groups()) {}

    // What one run of karto leaves of the rnews text as a plain batch, in a
    // news directory of its own.
    std::map<std::string, std::string> one_run_of(const std::string& text) {
        NewsDir other(demo_groups());
        write_file(other.incoming() + "/whole", text);
        RUN_RESULT r = karto_in(other);
        EXPECT_EQ(r.code, 0) << r.out;
        return newsbase_of(other);
    }

    bool has_progress_record(const std::string& file) const {
        return file_exists(news.incoming() + "/." + file + ".progress");
    }
};

class KartoEveryForm : public KartoForms, public ::testing::WithParamInterface<FEED_FORM> {};

TEST_P(KartoEveryForm, is_filed_as_its_rnews_text_is) {
    const FEED_FORM& form = GetParam();
    if (form.lzw && !have_lzw_compress()) GTEST_SKIP() << "no LZW compress (ncompress)";
    std::string text = demo_text();
    write_file(batch("b1"), pack_as(form, text));
    RUN_RESULT r = karto();
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(incoming().empty());
    EXPECT_FALSE(has_progress_record("b1"));
    EXPECT_EQ(store_problems(news), "");
    EXPECT_EQ(newsbase_of(news), one_run_of(text));
    // every article once in each known group it names
    for (const ACTIVE_ENTRY& g : read_active(news)) {
        std::vector<std::string> ids = indexed_ids(news, g);
        std::set<std::string> once(ids.begin(), ids.end());
        EXPECT_EQ(once.size(), ids.size()) << g.group;
    }
}

INSTANTIATE_TEST_SUITE_P(Karto, KartoEveryForm, ::testing::ValuesIn(feed_forms()),
                         [](const ::testing::TestParamInfo<FEED_FORM>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Karto, minus_n_leaves_the_text_of_a_plain_batch_in_the_work_file_too) {
    std::string plain = rnews(article("comp.lang.c", "<a@x>", "A"));
    write_file(batch("b1"), plain);
    RUN_RESULT r = karto({"-n"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(read_file(work_file()), plain);
    EXPECT_EQ(incoming(), std::vector<std::string>{"b1"});
    EXPECT_EQ(text("complang"), "");
}

// ------------------------------------------------ articles cut by their counts

TEST_F(Karto, an_article_is_cut_by_its_count_when_the_count_is_right) {
    // a body line that begins like an rnews line, as in an article on batches
    std::string a = article("comp.lang.c", "<a@x>", "Batches",
                            "A batch looks like this:\n#! rnews 1234\nPath: x\n\nand so on.\n");
    std::string b = article("comp.lang.c", "<b@x>", "After");
    put_batch("b1", rnews(a) + rnews(b));
    RUN_RESULT r = karto();
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(text("complang"), stored(a) + stored(b));
    EXPECT_EQ(index("complang"),
              index_line(0, 1, " Batches") + index_line(stored(a).size(), 2, " After"));
}

TEST_F(Karto, an_article_whose_count_is_wrong_is_cut_by_the_line_rule) {
    std::string a = article("comp.lang.c", "<a@x>", "Short count");
    std::string b = article("comp.lang.c", "<b@x>", "Long count", "body\n#! rnews 4\nquoted\n");
    std::string c = article("comp.lang.c", "<c@x>", "No count");
    std::string d = article("comp.lang.c", "<d@x>", "Last");
    put_batch("b1", "#! rnews 10\n" + a + "#! rnews 99999\n" + b + "#! rnews\n" + c + rnews(d));
    RUN_RESULT r = karto();
    ASSERT_EQ(r.code, 0) << r.out;
    // b's count is wrong: its quoted line ends it there, and what follows
    // is an article of no group
    std::string b_cut = b.substr(0, b.find("#! rnews"));
    EXPECT_EQ(text("complang"), stored(a) + stored(b_cut) + stored(c) + stored(d));
}

// ------------------------------------------------ batches cut short

struct CUT_BATCH {
    const char* name;
    const char* pipe;
    bool lzw;
};

// The demo text packed in the case's form, its first half in "b1".
class KartoCutShort : public KartoForms, public ::testing::WithParamInterface<CUT_BATCH> {
  protected:
    void SetUp() override {
        const CUT_BATCH& c = GetParam();
        if (c.lzw && !have_lzw_compress()) GTEST_SKIP() << "no LZW compress (ncompress)";
        whole = pack_as(FEED_FORM{c.name, c.pipe, c.lzw}, text);
        cut = whole.substr(0, whole.size() / 2);
        write_file(batch("b1"), cut);
    }

    const std::string text = demo_text();
    std::string whole, cut;
};

// A batch that is still being written when karto runs: the articles it
// holds whole are stored, the one cut off is not, and the batch stays with
// its progress record. Once the batch is whole, the next run stores the
// rest, and the newsbase is then what one run on the whole batch leaves.
TEST_P(KartoCutShort, stores_its_whole_articles_and_the_rest_once_it_is_whole) {
    RUN_RESULT first = karto();
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    EXPECT_NE(first.out.find(batch("b1") + " is incomplete: "), std::string::npos) << first.out;
    EXPECT_EQ(read_file(batch("b1")), cut);
    EXPECT_TRUE(has_progress_record("b1"));
    EXPECT_EQ(describe(store_rule_violations(news.news(), RULES_WHOLE_TEXT)), "");
    std::vector<STORED_ARTICLE> some = indexed_articles(news.news(), read_active(news)[0]);
    EXPECT_GT(some.size(), 3u);
    auto after_first = newsbase_of(news);

    ASSERT_EQ(karto().code, 0); // still cut: nothing more
    EXPECT_EQ(newsbase_of(news), after_first);

    write_file(batch("b1"), whole);
    RUN_RESULT last = karto();
    ASSERT_EQ(last.code, 0) << last.out << last.err;
    EXPECT_TRUE(incoming().empty());
    EXPECT_FALSE(has_progress_record("b1"));
    EXPECT_EQ(newsbase_of(news), one_run_of(text));
}

// Cut before its first article is whole, a batch waits all the same.
TEST_F(Karto, a_batch_cut_before_its_first_article_waits) {
    std::string packed = gzip_bytes(rnews(article("comp.lang.c", "<a@x>", "A")));
    write_file(batch("b1"), packed.substr(0, 12));
    RUN_RESULT r = karto();
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(said_waiting(r.out, batch("b1")), 0) << r.out;
    EXPECT_EQ(incoming(), std::vector<std::string>{"b1"});
    write_file(batch("b1"), packed);
    ASSERT_EQ(karto().code, 0);
    EXPECT_EQ(text("complang"), stored(article("comp.lang.c", "<a@x>", "A")));
}

// An incomplete batch says each run, once, that it waits; unchanged for a
// day, it goes to "bad/" with its progress record beside it. Both moved back
// with the batch whole, the run files only what was not stored.
TEST_P(KartoCutShort, waits_a_day_then_is_set_aside_and_moved_back_goes_on) {
    const long long now = std::stoll(CLOCK);
    set_written_time(batch("b1"), now - BATCH_WAIT + 1);
    RUN_RESULT waits = karto();
    ASSERT_EQ(waits.code, 0) << waits.out << waits.err;
    int n = said_waiting(waits.out, batch("b1"));
    EXPECT_GT(n, 3) << waits.out;
    auto stored_part = newsbase_of(news);

    set_written_time(batch("b1"), now - BATCH_WAIT);
    RUN_RESULT aside = karto();
    EXPECT_EQ(aside.code, 2) << aside.out << aside.err;
    const std::string bad = news.incoming() + "/bad/";
    EXPECT_EQ(incoming(), std::vector<std::string>{});
    EXPECT_EQ(read_file(bad + "b1"), cut);
    EXPECT_NE(log().find("\nbatch " + batch("b1") + " stayed incomplete for 24 hours (" +
                         std::to_string(n) + " articles of it stored): set aside as " + bad +
                         "b1, with its progress record " + bad + ".b1.progress"),
              std::string::npos)
        << log();
    EXPECT_EQ(newsbase_of(news), stored_part);

    write_file(batch("b1"), whole);
    ASSERT_EQ(
        std::rename((bad + ".b1.progress").c_str(), (news.incoming() + "/.b1.progress").c_str()),
        0);
    RUN_RESULT back = karto();
    ASSERT_EQ(back.code, 0) << back.out << back.err;
    EXPECT_TRUE(incoming().empty());
    EXPECT_EQ(newsbase_of(news), one_run_of(text));
}

INSTANTIATE_TEST_SUITE_P(
    Karto, KartoCutShort,
    ::testing::Values(CUT_BATCH{"gzip", "{ echo '#! gunbatch'; exec gzip -n; }", false},
                      CUT_BATCH{"lzw", "{ echo '#! cunbatch'; exec /usr/bin/compress; }", true},
                      CUT_BATCH{"plain", "exec cat", false}),
    [](const ::testing::TestParamInfo<CUT_BATCH>& info) { return std::string(info.param.name); });

// ------------------------------------------------ bad batches

struct BAD_BATCH {
    const char* name;
    std::string bytes;
    std::string why; // what the log line says of it
};

class KartoBadBatch : public Karto, public ::testing::WithParamInterface<BAD_BATCH> {};

// A batch that is no news batch, or does not decompress, is moved unchanged
// into "bad/" inside the incoming directory, with a line in the log that
// names it and says why; the run files the next batch and says with its
// exit code that it set batches aside.
TEST_P(KartoBadBatch, is_set_aside_and_the_run_goes_on) {
    const BAD_BATCH& c = GetParam();
    write_file(batch("b1"), c.bytes);
    std::string a = article("comp.lang.c", "<a@x>", "A");
    put_batch("b2", rnews(a));
    RUN_RESULT r = karto();
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    EXPECT_EQ(incoming(), std::vector<std::string>{});
    EXPECT_EQ(read_file(news.incoming() + "/bad/b1"), c.bytes);
    std::string line = "batch " + batch("b1") + " " + c.why;
    EXPECT_NE(log().find("\n" + line), std::string::npos) << log();
    EXPECT_NE(r.out.find("\nZaDaror: " + line), std::string::npos) << r.out;
    EXPECT_EQ(text("complang"), stored(a));
    EXPECT_FALSE(file_exists(news.incoming() + "/.b1.progress"));
}

std::string gzip_magic_then_garbage() {
    return std::string("\x1f\x8b\x08\x00garbage, not deflate data", 29);
}

INSTANTIATE_TEST_SUITE_P(
    Karto, KartoBadBatch,
    ::testing::Values(
        BAD_BATCH{"text_that_is_no_batch", "Hello, this is not news\n",
                  "is no news batch: it begins with Hello, this is n..."},
        BAD_BATCH{"an_empty_file", "", "is no news batch: it begins with nothing: it is empty"},
        BAD_BATCH{"a_header_line_without_compressed_data", "#! cunbatch\nplain text\n",
                  "is no news batch: it begins with #! cunbatch\\x0aplai..."},
        BAD_BATCH{"gzip_data_that_does_not_decompress", gzip_magic_then_garbage(),
                  "does not decompress: "},
        BAD_BATCH{"compressed_text_without_articles", gzip_bytes("no article here\n"),
                  "holds no article: set aside as "}),
    [](const ::testing::TestParamInfo<BAD_BATCH>& info) { return std::string(info.param.name); });

TEST_F(Karto, a_batch_set_aside_twice_under_one_name_keeps_both) {
    make_dir(news.incoming() + "/bad");
    write_file(news.incoming() + "/bad/b1", "the first\n");
    write_file(batch("b1"), "the second\n");
    EXPECT_EQ(karto().code, 2);
    EXPECT_EQ(read_file(news.incoming() + "/bad/b1"), "the first\n");
    EXPECT_EQ(read_file(news.incoming() + "/bad/b1.1"), "the second\n");
}

// A run stopped after it deleted a batch and before its progress record
// leaves the record; the next run takes it away (and a half-written one),
// and leaves other names that begin with a dot alone.
TEST_F(Karto, the_progress_records_of_batches_that_are_gone_go) {
    for (const char* leftover : {"/.gone.progress", "/.gone.progress.new", "/.r1.in"})
        write_file(news.incoming() + leftover, "progress 1\nfiling no\nend\n");
    put_batch("b1", rnews(article("comp.lang.c", "<a@x>", "A")));
    ASSERT_EQ(karto().code, 0);
    EXPECT_EQ(file_names(news.incoming()), std::vector<std::string>{".r1.in"});
}

// What a stopped rnews left under its work name goes once it has not been
// written to for a day, with a line in the log; a younger one, and every
// other name that begins with a dot, stays.
TEST_F(Karto, the_work_files_a_stopped_rnews_left_go_after_a_day) {
    struct LEFT {
        std::string name;
        long long age;
        bool goes;
    };
    const std::string rnews_own = rnews_work_name(699990000, 42);
    EXPECT_EQ(rnews_own, ".r0699990000.00042.in");
    const std::vector<LEFT> left{{rnews_own, BATCH_WAIT, true},
                                 {".r0699990000.1234567.in", 3 * BATCH_WAIT, true},
                                 {".r0699999999.00043.in", BATCH_WAIT - 1, false},
                                 {".r1.in", 3 * BATCH_WAIT, false},
                                 {".r0699990000.00042.in.new", 3 * BATCH_WAIT, false},
                                 {".x0699990000.00042.in", 3 * BATCH_WAIT, false},
                                 {".r0699990000.0004a.in", 3 * BATCH_WAIT, false},
                                 {".keep", 3 * BATCH_WAIT, false}};
    const long long now = std::stoll(CLOCK);
    for (const LEFT& f : left) {
        write_file(news.incoming() + "/" + f.name, "#! rnews 10\n");
        set_written_time(news.incoming() + "/" + f.name, now - f.age);
    }
    RUN_RESULT r = karto();
    ASSERT_EQ(r.code, 0) << r.out;
    std::string lines;
    for (const LEFT& f : left) {
        EXPECT_EQ(file_exists(news.incoming() + "/" + f.name), !f.goes) << f.name;
        if (f.goes)
            lines += "\nrnews's unfinished batch " + news.incoming() + "/" + f.name +
                     " was not written to for 24 hours: removed\n";
    }
    EXPECT_EQ(log(), lines);
}

// ------------------------------------------------ full groups

// A group whose text file has grown past what the eight digits of an index
// line's offset hold: comp.lang.c holds a small article and a last one that
// begins just below the limit. (The text between them is a hole.)
void fill_up(const NewsDir& news, const std::string& gp_file, const std::string& group) {
    std::string first = stored(article(group, "<f1@x>", "F1"));
    std::string last = stored(article(group, "<f2@x>", "F2"));
    long last_at = INDEX_FIELD_MAX - 10;
    write_file(news.text(gp_file), first);
    ASSERT_EQ(::truncate(news.text(gp_file).c_str(), last_at - 8), 0);
    append_file(news.text(gp_file), "@@@@END\n" + last);
    write_file(news.index(gp_file), index_line(0, 1, " F1") + index_line(last_at, 2, " F2"));
    std::string active = news.active();
    std::string line = active_line({group, gp_file});
    active.replace(active.find(line), line.size(), active_line({group, gp_file, 0, 2}));
    write_file(news.file("active"), active);
}

TEST_F(Karto, a_full_group_is_passed_over_and_said_once) {
    fill_up(news, "complang", "comp.lang.c");
    std::string cross = article("comp.lang.c,sci.space", "<a@x>", "A");
    std::string only = article("comp.lang.c", "<b@x>", "B");
    put_batch("b1", rnews(cross) + rnews(only));
    RUN_RESULT r = karto();
    EXPECT_EQ(r.code, 0) << r.out;
    std::string said = "\nZaDaror: group comp.lang.c is full: run expire";
    size_t at = r.out.find(said);
    EXPECT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(said, at + 1), std::string::npos) << "said once";
    EXPECT_EQ(text("scispace"), stored(cross));
    EXPECT_EQ(text("junk"), stored(only));
    EXPECT_EQ(read_active(news)[0].hi, 2);
    EXPECT_EQ(history(), ""); // the cross-post has one copy: nothing to find elsewhere
    EXPECT_TRUE(incoming().empty());
}

TEST_F(Karto, a_full_junk_stops_the_run) {
    fill_up(news, "junk", "junk");
    put_batch("b1", rnews(article("alt.unknown", "<a@x>", "A")));
    RUN_RESULT r = karto();
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(log(), "\nERROR! group junk is full: run expire\nexiting...\n");
    EXPECT_EQ(incoming(), std::vector<std::string>{"b1"});
}

// ------------------------------------------------ CR LF

TEST_F(Karto, cr_lf_line_ends_end_the_header_as_line_feeds_do) {
    std::string a = "Path: feed!origin\r\nNewsgroups: comp.lang.c,sci.space\r\n"
                    "Subject: Dos lines\r\nMessage-ID: <crlf@x>\r\n\r\n"
                    "Newsgroups: rec.autos\r\nbody\r\n";
    std::string b = "Path: feed!origin\r\nNewsgroups: sci.space\r\nSubject: Short\r\n\r\n"
                    "Newsgroups: rec.autos\r\n";
    put_batch("b1", rnews(a) + rnews(b));
    RUN_RESULT r = karto();
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(text("complang"), stored(a));
    EXPECT_EQ(text("scispace"), stored(a) + stored(b));
    EXPECT_EQ(text("recautos"), "");
    EXPECT_EQ(index("complang"), index_line(0, 1, " Dos lines"));
    EXPECT_EQ(history(), "<crlf@x> 700000000 comp.lang.c 00000001  sci.space 00000001  \n");
}

} // namespace
