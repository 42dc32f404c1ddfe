// Real articles in real compressed batches, filed end to end and compared
// with what the unpacking rules make of each whole article.
#include "zadaror_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The order is that of the lines in the active file, which the test rebuilds from this list.
// "junk" must be in it, because EXPECTED_BASE uses the result of looking it up without a check.
const std::vector<GROUP_SPEC> DEMO_GROUPS = {
    {"comp.graphics", "compgrap"}, {"rec.autos", "recautos"},        {"sci.crypt", "scicrypt"},
    {"sci.space", "scispace"},     {"talk.politics.misc", "tpmisc"}, {"junk", "junk"}};

// The article files in the order the batch maker takes them.
std::vector<std::string> demo_articles() {
    std::vector<std::string> files;
    // Directory iteration has no fixed order, yet article numbers and text offsets depend on it,
    // hence the sort below.
    for (const auto& entry : fs::recursive_directory_iterator(WRENFELD_ARTICLES))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Each line keeps its line feed, so joining the lines gives the text back byte for byte. "a\nb"
// gives "a\n" and "b"; an empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// Runs of separators count as one and no empty words come out: "a, b" split at " ," gives "a" and
// "b". When the last word reaches the end of the text, p becomes npos and the next search ends the
// loop.
std::vector<std::string> words_of(const std::string& text, const char* separators) {
    std::vector<std::string> words;
    size_t p = 0;
    while ((p = text.find_first_not_of(separators, p)) != std::string::npos) {
        size_t end = text.find_first_of(separators, p);
        words.push_back(text.substr(p, end - p));
        p = end;
    }
    return words;
}

bool starts_nocase(const std::string& line, const char* key) {
    return text_compare_nocase_n(line.c_str(), key, std::strlen(key)) == 0;
}

// The newsbase that the rules make of whole articles, one after another.
struct EXPECTED_BASE {
    // A copy of the caller's list, whose hi fields count up as articles are stored; they supply
    // both the article numbers and the expected active file.
    std::vector<GROUP_SPEC> groups;
    std::map<std::string, std::string> text, index;
    std::string history;

    // Ignores case and gives null for an unknown group. The pointer goes into the vector, so
    // groups must not grow while it is in use.
    GROUP_SPEC* find(const std::string& name) {
        for (GROUP_SPEC& g : groups)
            if (text_compare_nocase(g.name.c_str(), name.c_str()) == 0) return &g;
        return nullptr;
    }
    void store(GROUP_SPEC& g, const std::string& article, const std::string& subject) {
        // The offset is taken before the article is appended, so that the index line points at its
        // first byte. The first article of a group gets offset 0 and number 1, the second the size
        // of the first with its end mark and number 2.
        long offset = static_cast<long>(text[g.file].size());
        text[g.file] += article + ARTICLE_END;
        index[g.file] += index_line(offset, ++g.hi, subject);
    }
    // Reads the header fields and rebuilds the article in one pass, then stores it in its groups,
    // and only then writes the history record, which needs the numbers store() gave out. If a
    // field occurs twice in the header, the later line counts.
    void file(const std::string& article) {
        bool header = true;
        std::string msgid, newsgroups, subject = "-- no subject --\n", stored;
        for (const std::string& line : lines_of(article)) {
            if (line == "\n") header = false;
            if (header && starts_nocase(line, "Message-ID:")) {
                // The first word is the field name, the second the id. "Message-ID:<a@x>" without
                // a space is a single word and so counts as having no id.
                auto w = words_of(line, " \t\r\n");
                msgid = w.size() > 1 ? w[1] : "";
            }
            if (header && starts_nocase(line, "Newsgroups:")) newsgroups = line;
            // Cutting off the 8 characters of "Subject:" keeps the space and the line feed, so
            // "Subject: a\n" goes into the index as " a\n".
            if (header && starts_nocase(line, "Subject:")) subject = line.substr(8);
            // The site puts its own name in front of the path and keeps only the first word behind
            // the field name: "Path: uunet!ann" becomes "Path: wrenhost!uunet!ann".
            if (header && starts_nocase(line, "Path:"))
                stored += "Path: wrenhost!" + words_of(line.substr(5), " \t\n")[0] + "\n";
            else
                stored += line;
        }
        // An article without a Newsgroups line is dropped altogether; junk is only for those whose
        // groups are all unknown.
        if (newsgroups.empty()) return;
        bool posted = false;
        // The colon is a separator here, so word 0 is the field name and the groups start at 1.
        auto names = words_of(newsgroups, " \r\n,:");
        for (size_t i = 1; i < names.size(); i++)
            if (GROUP_SPEC* g = find(names[i])) store(*g, stored, subject), posted = true;
        if (!posted) store(*find("junk"), stored, subject);
        // The history goes by the names listed, known or not: with fewer than two, or without a
        // message id, there is no record. "sci.space,no.such" still gets one, naming sci.space
        // alone, while two unknown names leave the record empty and nothing is written, though the
        // article is in junk.
        auto places = words_of(newsgroups.substr(11), " \t,\n\r");
        if (places.size() < 2 || msgid.empty()) return;
        std::string record;
        for (const std::string& name : places)
            if (GROUP_SPEC* g = find(name)) {
                char number[16];
                // hi is this article's own number, as store() has just raised it. Number 2 gives "
                // 00000002  ", 11 characters, which fits the buffer with its end.
                std::snprintf(number, sizeof number, " %08ld  ", static_cast<long>(g->hi));
                record += g->name + number;
            }
        if (!record.empty()) history += msgid + " " + STAMP + " " + record + "\n";
    }
};

class RealBatches : public ZadarorTest, public ::testing::WithParamInterface<const char*> {
  protected:
    RealBatches() : ZadarorTest(DEMO_GROUPS) {}
    // Makes batches of the demo articles with the batch maker; the system
    // compress (for LZW) is found on the normal PATH.
    int make_batches(const std::string& format, bool header) {
        std::vector<std::string> args{WRENFELD_MKBATCH, "-o",  news.incoming(),  "--format", format,
                                      "--per-batch",    "100", WRENFELD_ARTICLES};
        if (header) args.push_back("--header");
        RUN_RESULT r = run_program("/usr/bin/python3", args);
        EXPECT_EQ(r.code, 0) << r.err;
        // Counts whatever lies in the incoming directory, so it equals the number of batches made
        // only if the directory was empty before.
        return static_cast<int>(plat_find_names().size());
    }
    std::vector<std::string> plat_find_names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(news.incoming()))
            names.push_back(entry.path().filename().string());
        // The test expects zadaror to take the batches in name order, so the names must be sorted
        // before the trail is put together from them.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_P(RealBatches, every_article_is_filed_in_its_known_groups_or_in_junk) {
    ASSERT_EQ(make_batches(GetParam(), true), 4);
    // The names have to be read before the run, which removes each batch it has filed.
    std::vector<std::string> batches = plat_find_names();
    RUN_RESULT r = run();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, BANNER);
    std::string trail;
    for (const std::string& b : batches) trail += processing(b);
    EXPECT_EQ(r.out, trail);

    EXPECTED_BASE expected{DEMO_GROUPS, {}, {}, ""};
    // One expected newsbase takes the articles of all four batches, so numbers and offsets must
    // run on from one batch to the next.
    for (const std::string& article : demo_articles()) expected.file(read_file(article));
    std::string active;
    for (const GROUP_SPEC& g : expected.groups) {
        EXPECT_EQ(read_file(news.text(g.file)), expected.text[g.file]) << g.name;
        EXPECT_EQ(read_file(news.index(g.file)), expected.index[g.file]) << g.name;
        active += active_line(g);
    }
    EXPECT_EQ(news.active(), active);
    EXPECT_EQ(read_file(news.file("history")), expected.history);
    // These two guard the test data: some article must really have fallen to junk, and sci.space
    // must hold 40, or the comparisons above could pass on too little.
    EXPECT_GT(expected.find("junk")->hi, 0);
    EXPECT_EQ(expected.find("sci.space")->hi, 40);

    EXPECT_TRUE(plat_find_names().empty());
    EXPECT_FALSE(file_exists(temp_host()));
    EXPECT_FALSE(file_exists(work() + "/$$item"));
}

INSTANTIATE_TEST_SUITE_P(Formats, RealBatches, ::testing::Values("lzw", "gzip"));

using Unpacking = ZadarorTest;

// The first 12 bytes are dropped only when they are a "#! NAME" line: a
// batch of compressed data from its first byte is filed whole.
TEST_F(Unpacking, a_raw_batch_without_its_header_line_is_filed_whole) {
    // Without "--header" the batch starts directly with the LZW data, so dropping its first 12
    // bytes unseen would spoil it.
    std::vector<std::string> args{
        WRENFELD_MKBATCH, "-o",  news.incoming(),
        "--format",       "lzw", WRENFELD_ARTICLES + std::string("/sci.space")};
    ASSERT_EQ(run_program("/usr/bin/python3", args).code, 0);
    RUN_RESULT r = run();
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_FALSE(file_exists(batch_path("b00001")));
    // standard_active() without arguments is the state before filing, so this only shows that
    // articles got numbers, not how many.
    EXPECT_NE(news.active(), standard_active());
}

} // namespace
