/*
 * Makes batches by running real shell pipes over rnews text, and reads back what the unpacker says
 * of them. A test can frame articles with rnews_of(), then give the text and a form from
 * feed_forms() to pack_as(), which runs the form's command and returns its output. Forms with lzw
 * set need the compressor that have_lzw_compress() looks for.
 */
#include "feed_forms.h"

#include "files.h"
#include "run.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr char LZW[] = "/usr/bin/compress";

} // namespace

std::vector<FEED_FORM> feed_forms() {
    return {
        {"lzw_12_bits_behind_cunbatch", "{ echo '#! cunbatch'; exec /usr/bin/compress -b 12; }",
         true},
        {"lzw_14_bits_behind_cunbatch", "{ echo '#! cunbatch'; exec /usr/bin/compress -b 14; }",
         true},
        {"lzw_16_bits_behind_cunbatch", "{ echo '#! cunbatch'; exec /usr/bin/compress -b 16; }",
         true},
        {"lzw_behind_czadaror", "{ echo '#! czadaror'; exec /usr/bin/compress; }", true},
        {"gzip_behind_gunbatch", "{ echo '#! gunbatch'; exec gzip -n; }", false},
        {"lzw_without_a_header_line", "exec /usr/bin/compress -b 16", true},
        {"gzip_without_a_header_line", "exec gzip -n", false},
        {"plain_rnews_text", "exec cat", false},
    };
}

std::string pack_as(const FEED_FORM& form, const std::string& text) {
    // The fixed PATH is what finds gzip; compress is named by its full path.
    RUN_RESULT r = run_program("/bin/sh", {"-c", form.pipe}, {{"PATH", "/usr/bin:/bin"}}, text);
    // ncompress says 2 when the data did not shrink; the bytes are there all the same
    EXPECT_TRUE(r.code == 0 || (form.lzw && r.code == 2)) << form.name << ": " << r.err;
    return r.out;
}

bool have_lzw_compress() {
    return ::access(LZW, X_OK) == 0;
}

std::string rnews_of(const std::string& article) {
    // The count is in bytes: "abc\n" gets the line "#! rnews 4".
    return "#! rnews " + std::to_string(article.size()) + "\n" + article;
}

std::vector<std::string> demo_folder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(WRENFELD_ARTICLES) + "/" + folder))
        names.push_back(e.path().string());
    // directory_iterator gives entries in no set order, so the sort makes the result repeatable.
    std::sort(names.begin(), names.end());
    std::vector<std::string> texts;
    for (const std::string& n : names) texts.push_back(read_file(n));
    return texts;
}

int said_waiting(const std::string& out, const std::string& batch) {
    const std::string said = "batch " + batch + " is incomplete: ";
    size_t at = out.find(said);
    if (at == std::string::npos || out.find(said, at + 1) != std::string::npos) return -1;
    int n = std::atoi(out.c_str() + at + said.size());
    // The text is built again from n and compared, so "1 articles", or a missing number that atoi
    // reads as 0, gives -1.
    std::string rest =
        std::to_string(n) + (n == 1 ? " article" : " articles") + " stored, waiting for the rest";
    return out.compare(at + said.size(), rest.size(), rest) == 0 ? n : -1;
}
