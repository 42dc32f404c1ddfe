// The programs' libraries together, and what the programs must agree on:
// karto, zadaror and wrenrd read an article's Message-ID, Newsgroups and
// Subject alike (the history karto and zadaror write is looked up by what
// the reader takes from the same header).
#include "karto/karto.h"
#include "reader/viewer/compose.h"
#include "reader/viewer/viewer.h"
#include "tests/support/files.h"
#include "zadaror/zadaror.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct FIELDS {
    std::string message_id, newsgroups, subject;
    bool operator==(const FIELDS&) const = default;
};

void PrintTo(const FIELDS& f, std::ostream* os) {
    *os << "{" << f.message_id << " | " << f.newsgroups << " | " << f.subject << "}";
}

std::string trimmed(const std::string& s) {
    size_t start = s.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return "";
    return s.substr(start, s.find_last_not_of(" \t\r\n") - start + 1);
}

// The value of a header line as a program keeps it: behind the field name.
std::string value_of(const char* kept, const char* name) {
    std::string line = kept;
    size_t key = std::strlen(name) + 1;
    return trimmed(line.size() >= key ? line.substr(key) : "");
}

// karto's header reader on the article as the only one of a batch's text.
FIELDS karto_fields(const std::string& article) {
    TempDir dir;
    write_file(dir / "text", article);
    karto::BATCH_INPUT& in = karto::input;
    std::vector<char> in_buff(karto::BUFF_SIZE), out_buff(karto::BUFF_SIZE);
    in.InBuff = in_buff.data();
    karto::output.OutBuff = out_buff.data();
    in.temp_file = pf_open((dir / "text").c_str(), "rb");
    EXPECT_NE(in.temp_file, nullptr);
    karto::start_text(static_cast<long>(article.size()));
    karto::getchunk();
    karto::cut_article(static_cast<int32_t>(article.size()));
    karto::get_header_data(in.buf);
    pf_close(in.temp_file);
    in = karto::BATCH_INPUT{};
    karto::output = karto::ARTICLE_OUT{};
    const karto::ARTICLE_HEADER& h = karto::header;
    return {h.msgid, value_of(h.newsgroups, "Newsgroups"), trimmed(h.subj)};
}

// zadaror's, on each line of the article's header.
FIELDS zadaror_fields(const std::string& article) {
    zadaror::msgid[0] = zadaror::newsgroups[0] = zadaror::subj[0] = 0;
    for (size_t at = 0; at < article.size();) {
        size_t end = article.find('\n', at);
        end = end == std::string::npos ? article.size() : end + 1;
        std::string line = article.substr(at, end - at);
        if (trimmed(line).empty()) break;
        zadaror::note_header_line(line.c_str(), line.size());
        at = end;
    }
    return {zadaror::msgid, value_of(zadaror::newsgroups, "Newsgroups"), trimmed(zadaror::subj)};
}

// wrenrd's, on the article as the viewer holds it.
FIELDS reader_fields(std::string article) {
    wrenrd::ARTICLE a{};
    a.text = article.data();
    a.size = article.size();
    size_t empty = article.find("\n\n");
    a.body_start = empty == std::string::npos ? article.size() : empty + 1;
    return {wrenrd::article_header(&a, "Message-ID"), wrenrd::article_header(&a, "Newsgroups"),
            wrenrd::article_header(&a, "Subject")};
}

std::vector<std::string> demo_articles() {
    std::vector<std::string> paths;
    for (const auto& group : std::filesystem::directory_iterator(WRENFELD_ARTICLES))
        for (const auto& file : std::filesystem::directory_iterator(group.path()))
            paths.push_back(file.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(ProgramLibraries, karto_zadaror_and_wrenrd_read_the_same_header_fields) {
    std::vector<std::string> paths = demo_articles();
    ASSERT_GT(paths.size(), 300u);
    for (const std::string& path : paths) {
        std::string article = read_file(path);
        FIELDS karto = karto_fields(article);
        EXPECT_FALSE(karto.message_id.empty() || karto.newsgroups.empty()) << path;
        EXPECT_EQ(zadaror_fields(article), karto) << path;
        EXPECT_EQ(reader_fields(article), karto) << path;
    }
}

} // namespace
