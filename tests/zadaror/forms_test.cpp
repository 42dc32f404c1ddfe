// zadaror on the batches a real feed sends, in every form: each is filed
// as its rnews text is (a "#! NAME" line in front of compressed data is
// dropped unseen); what is no batch form stops the run with its first
// bytes named.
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
};

TEST_P(ZadarorForms, are_filed_as_their_rnews_text_is) {
    const FEED_FORM& form = GetParam();
    if (form.lzw && !have_lzw_compress()) GTEST_SKIP() << "no LZW compress (ncompress)";
    std::string text = demo_text();
    write_file(batch_path("b1"), text);
    ASSERT_EQ(run().code, 0);
    auto plain = newsbase();
    for (const auto& [path, bytes] : newsbase_files(news, FORM_GROUPS))
        write_file(path, path.find("/active") != std::string::npos
                             ? std::string("comp.graphics compgrap 00000000 00000000\n"
                                           "sci.space scispace 00000000 00000000\n"
                                           "junk junk 00000000 00000000\n")
                             : "");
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

TEST_F(ZadarorTest, a_batch_of_no_form_stops_the_run_naming_its_first_bytes) {
    write_file(batch_path("b1"), "#! cunbatch\nnot compressed\n");
    RUN_RESULT r = run();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, processing("b1") + "zadaror: " + batch_path("b1") +
                         " is no news batch: it begins with #! cunbatch\\x0anot ...\n"
                         "could not unpack compressed news batch " +
                         batch_path("b1") + "\n");
    EXPECT_TRUE(file_exists(batch_path("b1")));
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
