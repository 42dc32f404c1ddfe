// Copying kept articles, against a plain model of it: an article runs from
// its offset to the end of the first line that begins with the separator
// (seven characters, any letter case), or to the end of the file; its
// subject is what follows "Subject:" on the first line of the head (up to
// the first empty line) that begins with it, within the first 254 bytes of
// that line. Only the beginnings of lines
// count, however long the lines are. A negative offset goes on where the
// article before ended.
#include "expire/expire.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace expire;

namespace {

bool begins_nocase(const std::string& text, size_t at, const std::string& key) {
    if (text.size() - at < key.size()) return false;
    for (size_t i = 0; i < key.size(); i++) {
        char a = text[at + i], b = key[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
        if (a != b) return false;
    }
    return true;
}

struct MODEL_COPY {
    std::string bytes;
    std::string subject;
};

MODEL_COPY model_copy(const std::string& text, size_t offset) {
    MODEL_COPY copy;
    if (offset >= text.size()) return copy; // nothing behind the end
    bool subject_found = false;             // or the head has ended
    size_t line = offset;
    while (line < text.size()) {
        size_t lf = text.find('\n', line);
        size_t next = lf == std::string::npos ? text.size() : lf + 1;
        if (begins_nocase(text, line, "@@@@END")) {
            copy.bytes = text.substr(offset, next - offset);
            return copy;
        }
        if (text[line] == '\n') subject_found = true;
        if (!subject_found && begins_nocase(text, line, "Subject:")) {
            size_t piece_end = std::min(next, line + 254);
            copy.subject = text.substr(line + 8, piece_end - line - 8);
            subject_found = true;
        }
        line = next;
    }
    copy.bytes = text.substr(offset);
    return copy;
}

// Lines that test the rules: keys in all letter cases and cut short, keys
// behind other bytes, long lines with keys behind the cut, zero bytes,
// blank lines and the "@" of addresses.
std::string random_text(unsigned seed, size_t size, std::vector<size_t>* starts) {
    static const char* const lines[] = {
        "Subject: plain\n",
        "subject:lower\n",
        "SUBJECT: upper\n",
        "Subject:\n",
        "Subjec\n",
        "Sender: someone@somewhere\n",
        "@@@@END\n",
        "@@@@end\n",
        "@@@@EnD trailing\n",
        "@@@@EN\n",
        "x@@@@END\n",
        " @@@@END\n",
        "@\n",
        "@@\n",
        "\n",
        "From: a@b.c (A)\n",
        "line @@@@END\n",
        "s\n",
        "S",
        "mail me at a@b\n",
        "@@@@ENDx\n",
    };
    std::string text;
    starts->push_back(0);
    while (text.size() < size) {
        seed = seed * 1103515245u + 12345u;
        unsigned pick = (seed >> 8) % 40;
        if (pick < std::size(lines)) {
            text += lines[pick];
            if (pick >= 6 && pick <= 8) starts->push_back(text.size());
        } else if (pick < 30) {
            text += "text of a body line number " + std::to_string(seed % 1000) + "\n";
        } else if (pick < 34) {
            std::string longer(250 + (seed >> 20) % 12, 'L');
            longer += (seed & 1) ? "@@@@END behind the cut" : "Subject: behind the cut";
            text += longer + "\n";
        } else if (pick < 36) {
            text += "Subject: " + std::string(240 + (seed >> 20) % 30, 'z') + "\n";
        } else if (pick < 38) {
            text += std::string("zero\0@@@@END\n", 14) + std::string("@@@@\0ND\n", 8);
        } else {
            text += std::string((seed >> 16) % 2000, 'b') + "\n";
        }
    }
    if (seed & 2) text += "last line without its end";
    return text;
}

// An index offset of -1, which no article has.
constexpr size_t NEGATIVE = SIZE_MAX;

struct COPIER {
    TEXT_SOURCE from;
    TEXT_SINK to;
};

// Copies the articles at the offsets in order, reading the old text in
// buffers or mapped; the new text and the subjects.
MODEL_COPY run_copies(const TempDir& dir, const std::string& text,
                      const std::vector<size_t>& offsets, std::vector<std::string>* subjects,
                      bool mapped = false) {
    write_file(dir / "old", text);
    auto c = std::make_unique<COPIER>();
    PFILE* in = pf_open((dir / "old").c_str(), "rb");
    PFILE* out = pf_open((dir / "new").c_str(), "wb");
    source_open(c->from, in);
    if (mapped) source_map(c->from);
    EXPECT_EQ(c->from.mapped, mapped);
    sink_open(c->to, out);
    c->from.holder = &c->to;
    for (size_t offset : offsets) {
        char subject[SUBJECT_SIZE];
        int32_t at = offset == NEGATIVE ? -1 : static_cast<int32_t>(offset);
        EXPECT_TRUE(copy_article(c->from, at, c->to, subject));
        subjects->push_back(subject);
    }
    EXPECT_TRUE(sink_flush(c->to));
    pf_close(out);
    source_close(c->from);
    return {read_file(dir / "new"), ""};
}

TEST(ArticleCopy, copies_what_the_line_model_says_for_articles_in_order_and_out_of_order) {
    TempDir dir;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        use_wide_search(seed % 2 == 0); // both searches, where there are two
        std::vector<size_t> starts;
        std::string text = random_text(seed, 3 * TEXT_BUFFER_SIZE + seed * 1000, &starts);
        std::vector<size_t> offsets = starts;
        unsigned r = seed;
        for (int i = 0; i < 200; i++) { // mid-line offsets, backwards and forwards, past the end
            r = r * 1103515245u + 12345u;
            size_t offset = i % 10 == 0 ? NEGATIVE : (r >> 4) % (text.size() + 100);
            offsets.insert(offsets.begin() + (r >> 8) % offsets.size(), offset);
        }
        std::vector<std::string> subjects;
        std::string copied = run_copies(dir, text, offsets, &subjects, seed > 4).bytes;
        std::string expected;
        size_t position = 0; // a negative offset goes on from where the copy before ended
        for (size_t i = 0; i < offsets.size(); i++) {
            size_t offset = offsets[i] == NEGATIVE ? position : offsets[i];
            MODEL_COPY m = model_copy(text, offset);
            expected += m.bytes;
            position = offset + m.bytes.size();
            ASSERT_EQ(subjects[i], m.subject) << "seed " << seed << ", offset " << offsets[i];
        }
        ASSERT_EQ(copied.size(), expected.size()) << "seed " << seed;
        ASSERT_TRUE(copied == expected) << "seed " << seed;
    }
    use_wide_search(true);
}

// The first read takes TEXT_BUFFER_SIZE bytes from the first article on:
// the line that ends the head or the article begins on and around the end
// of that buffer.
TEST(ArticleCopy, finds_the_lines_that_matter_across_the_end_of_a_read_buffer) {
    TempDir dir;
    for (bool wide : {true, false}) {
        use_wide_search(wide);
        for (const char* key : {"Subject: at the edge\n", "@@@@END\n", "sUBJECT:x\n"})
            for (long shift = -10; shift <= 10; shift++) {
                std::string text = "Path: a!b\nFrom: c@d\n";
                size_t edge = static_cast<size_t>(static_cast<long>(TEXT_BUFFER_SIZE) + shift);
                while (text.size() + 81 < edge) text += std::string(79, 'h') + ":\n";
                text +=
                    std::string(edge - text.size() - 1, 'h') + "\n" + key + "body\n@@@@END\nnext\n";
                std::vector<std::string> subjects;
                std::string copied = run_copies(dir, text, {0}, &subjects).bytes;
                MODEL_COPY m = model_copy(text, 0);
                ASSERT_EQ(subjects[0], m.subject) << key << shift;
                ASSERT_TRUE(copied == m.bytes) << key << shift;
            }
    }
    use_wide_search(true);
}

} // namespace
