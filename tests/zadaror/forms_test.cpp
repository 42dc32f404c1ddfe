// zadaror on the batches a real feed sends, in every form: each is filed
// as its rnews text is (a "#! NAME" line in front of compressed data is
// dropped unseen); what is no batch form is set aside with its first
// bytes named, and a batch cut short waits for its rest.
#include "zadaror_fixture.h"

#include "tests/support/feed_forms.h"

namespace {

const std::vector<GROUP_SPEC> FORM_GROUPS = {
    {"comp.graphics", "compgrap"}, {"sci.space", "scispace"}, {"junk", "junk"}};

std::string demo_text() {
    std::string text;
    for (const char* folder : {"comp.graphics", "sci.space"})
        for (const std::string& a : demo_folder(folder)) text += rnews_of(a);
    return text;
}

class ZadarorForms : public ZadarorTest, public ::testing::WithParamInterface<FEED_FORM> {
  protected:
    ZadarorForms() : ZadarorTest(FORM_GROUPS) {}

    // The newsbase by file names below the news directory.
    std::map<std::string, std::string> newsbase() const {
        std::map<std::string, std::string> files;
        for (const auto& [path, bytes] : newsbase_files(news, FORM_GROUPS))
            files[path.substr(news.news().size())] = bytes;
        return files;
    }

    // The newsbase back to empty groups.
    void empty_newsbase() const {
        for (const auto& [path, bytes] : newsbase_files(news, FORM_GROUPS))
            write_file(path, path.find("/active") != std::string::npos
                                 ? std::string("comp.graphics compgrap 00000000 00000000\n"
                                               "sci.space scispace 00000000 00000000\n"
                                               "junk junk 00000000 00000000\n")
                                 : "");
    }
};

TEST_P(ZadarorForms, are_filed_as_their_rnews_text_is) {
    const FEED_FORM& form = GetParam();
    if (form.lzw && !have_lzw_compress()) GTEST_SKIP() << "no LZW compress (ncompress)";
    std::string text = demo_text();
    write_file(batch_path("b1"), text);
    ASSERT_EQ(run().code, 0);
    auto plain = newsbase();
    empty_newsbase();
    write_file(batch_path("b1"), pack_as(form, text));
    RUN_RESULT r = run();
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_FALSE(file_exists(batch_path("b1")));
    EXPECT_EQ(newsbase(), plain);
}

INSTANTIATE_TEST_SUITE_P(Zadaror, ZadarorForms, ::testing::ValuesIn(feed_forms()),
                         [](const ::testing::TestParamInfo<FEED_FORM>& info) {
                             return std::string(info.param.name);
                         });

// A batch that cannot be unpacked goes, unchanged, into "bad/" with a line
// that names it and why; the next batch is filed, and the exit code says
// that a batch was set aside. Under "-n" it stops the run as before.
TEST_F(ZadarorTest, a_batch_of_no_form_is_set_aside_naming_its_first_bytes) {
    const std::string bytes = "#! cunbatch\nnot compressed\n";
    write_file(batch_path("b1"), bytes);
    std::string a = "Newsgroups: comp.lang.c\nSubject: A\nMessage-ID: <a@x>\n\nbody\n";
    put_batch("b2", "#! rnews 1\n" + a);
    RUN_RESULT r = run();
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(r.out, processing("b1") + "zadaror: batch " + batch_path("b1") +
                         " is no news batch: it begins with #! cunbatch\\x0anot ...: set aside "
                         "as " +
                         news.incoming() + "/bad/b1\n" + processing("b2"));
    EXPECT_EQ(read_file(news.incoming() + "/bad/b1"), bytes);
    EXPECT_EQ(read_file(news.text("complang")), a + ARTICLE_END);
    EXPECT_FALSE(file_exists(batch_path("b2")));

    write_file(batch_path("b3"), bytes);
    RUN_RESULT n = run({"-n"});
    EXPECT_EQ(n.code, 1);
    EXPECT_NE(n.out.find("could not unpack compressed news batch " + batch_path("b3")),
              std::string::npos)
        << n.out;
    EXPECT_TRUE(file_exists(batch_path("b3")));
}

// gzip data cut short (a batch still being written): its whole articles
// are stored, the torn one is not, and the batch waits, saying so, for a
// day; unchanged that long, it goes to "bad/" with its progress record.
// The two moved back, the batch whole, the run files only the rest, and
// the newsbase is what one run on the whole batch leaves.
TEST_F(ZadarorForms, a_batch_cut_short_waits_a_day_then_is_set_aside) {
    std::string text = demo_text();
    write_file(batch_path("b1"), text);
    ASSERT_EQ(run().code, 0);
    auto whole_run = newsbase();
    empty_newsbase();
    std::string whole = batch_of(text);
    std::string cut = whole.substr(0, whole.size() / 2);
    write_file(batch_path("b1"), cut);
    const long long now = std::stoll(STAMP);
    set_written_time(batch_path("b1"), now - BATCH_WAIT + 1);
    RUN_RESULT waits = run();
    ASSERT_EQ(waits.code, 0) << waits.out << waits.err;
    int n = said_waiting(waits.out, batch_path("b1"));
    EXPECT_GT(n, 3) << waits.out;
    EXPECT_TRUE(waits.out.ends_with(" waiting for the rest\n")) << waits.out;
    auto stored_part = newsbase();

    set_written_time(batch_path("b1"), now - BATCH_WAIT);
    RUN_RESULT aside = run();
    EXPECT_EQ(aside.code, 2) << aside.out << aside.err;
    const std::string bad = news.incoming() + "/bad/";
    EXPECT_NE(aside.out.find("zadaror: batch " + batch_path("b1") +
                             " stayed incomplete for 24 hours (" + std::to_string(n) +
                             " articles of it stored): set aside as " + bad +
                             "b1, with its progress record " + bad + ".b1.progress"),
              std::string::npos)
        << aside.out;
    EXPECT_EQ(read_file(bad + "b1"), cut);
    EXPECT_FALSE(file_exists(batch_path("b1")));
    EXPECT_EQ(newsbase(), stored_part);

    write_file(batch_path("b1"), whole);
    ASSERT_EQ(
        std::rename((bad + ".b1.progress").c_str(), (news.incoming() + "/.b1.progress").c_str()),
        0);
    RUN_RESULT back = run();
    ASSERT_EQ(back.code, 0) << back.out << back.err;
    EXPECT_FALSE(file_exists(batch_path("b1")));
    EXPECT_EQ(newsbase(), whole_run);
}

// A CR LF empty line ends the header as a line feed does: the lines behind
// it are the body's, and the subject's line end is not part of the subject.
TEST_F(ZadarorTest, a_cr_lf_empty_line_ends_the_header) {
    std::string a = "Newsgroups: comp.lang.c\r\nSubject: Dos\r\nMessage-ID: <d@x>\r\n\r\n"
                    "Newsgroups: sci.space\r\nSubject: body\r\n";
    put_batch("b1", "#! rnews 1\n" + a);
    ASSERT_EQ(run().code, 0);
    EXPECT_EQ(read_file(news.text("complang")), a + ARTICLE_END);
    EXPECT_EQ(read_file(news.index("complang")), index_line(0, 1, " Dos\n"));
    EXPECT_EQ(read_file(news.text("scispace")), "");
}

} // namespace
