// Broken input, program by program: each gets a clear message and an exit
// code that tells, and what was stored before stays stored. (The README's
// table "Bad input" names these tests and the others that show a row.)
#include "badinput_fixture.h"
#include "tests/support/write_trace.h"

#include <filesystem>

namespace {

std::string program_name(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

const std::string FOUR = article("comp.lang.c", "<4@x>", "Four");

std::string lines(const std::string& text, size_t from, size_t count) {
    size_t start = 0;
    for (size_t k = 0; k < from; k++) start = text.find('\n', start) + 1;
    size_t end = start;
    for (size_t k = 0; k < count; k++) end = text.find('\n', end) + 1;
    return text.substr(start, end - start);
}

// ------------------------------------------------ the active file

class EveryProgram : public BadInput, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryProgram, stops_at_an_active_line_without_its_four_fields_and_changes_nothing) {
    put_batch("b1", rnews(FOUR), GetParam() == "zadaror");
    append_file(news.file("active"), "alt.cut cut\n");
    auto before = stored();
    RUN_RESULT r = run_each(GetParam());
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("active file corrupt at line 6 (" + news.file("active") +
                         ": a line holds a group's name, base name and two 8-digit numbers)\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(file_exists(batch("b1")));
}

INSTANTIATE_TEST_SUITE_P(BadInput, EveryProgram,
                         ::testing::Values("karto", "zadaror", "expire", "grpheal", "wrenrd"),
                         program_name);

class EveryWriter : public BadInput, public ::testing::WithParamInterface<std::string> {};

// A line whose low number has seven digits: its numbers cannot be
// rewritten in place without running into the line end, so the first
// update of the group stops the program, and nothing it had not counted
// yet counts. expire and grpheal find it out before their rewrite counts:
// the group stays as it was.
TEST_P(EveryWriter, stops_at_the_first_update_of_a_line_whose_numbers_are_too_short) {
    const std::string& program = GetParam();
    put_batch("b1", rnews(FOUR), program == "zadaror");
    std::string active = read_file(news.file("active"));
    active.replace(active.find("complang 00000000"), 17, "complang 0000000");
    write_file(news.file("active"), active);
    RUN_RESULT r = run_each(program);
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("active file update failed for comp.lang.c (" + news.file("active") +
                         ": its numbers are not two 8-digit fields)\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(news.file("active")), active);
    if (program == "karto" || program == "zadaror") {
        EXPECT_TRUE(file_exists(batch("b1")));
    }
    EXPECT_EQ(violations(0), "");
    EXPECT_EQ(ids("comp.lang.c"), (std::vector<std::string>{"<1@x>", "<2@x>", "<3@x>"}));
}

INSTANTIATE_TEST_SUITE_P(BadInput, EveryWriter,
                         ::testing::Values("karto", "zadaror", "expire", "grpheal"), program_name);

// ------------------------------------------------ no group "junk"

class NoJunk : public BadInput {
  protected:
    void SetUp() override {
        std::string active = read_file(news.file("active"));
        active.erase(active.find("junk "));
        write_file(news.file("active"), active);
    }
};

class WithoutJunk : public NoJunk, public ::testing::WithParamInterface<std::string> {};

TEST_P(WithoutJunk, programs_that_look_up_no_unknown_group_run_as_usual) {
    RUN_RESULT r = run_each(GetParam());
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(violations(), "");
}

INSTANTIATE_TEST_SUITE_P(BadInput, WithoutJunk, ::testing::Values("expire", "grpheal"),
                         program_name);

TEST_F(NoJunk, the_reader_stops_at_a_read_list_line_of_a_vanished_group_and_keeps_the_list) {
    std::string marks = "comp.lang.c 1 \nalt.gone 1 2 \ncomp.std.c \n";
    write_file(news.file("fred.nrc"), marks);
    RUN_RESULT r = run("wrenrd");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "loading config... loading active... loading read list... ");
    EXPECT_EQ(r.err, "active file must have newsgroup junk (" + news.file("active") +
                         "; wrenfeld-site add-group junk adds it)\n");
    EXPECT_EQ(read_file(news.file("fred.nrc")), marks);
}

// ------------------------------------------------ the index

class Unpackers : public BadInput, public ::testing::WithParamInterface<std::string> {};

// The unpackers never read the index: they append behind whatever it
// holds, numbering on from hi_num, and make it no worse; grpheal mends it.
TEST_P(Unpackers, append_behind_an_index_out_of_step_and_grpheal_mends_it) {
    std::string index = read_file(news.index("complang"));
    write_file(news.index("complang"), lines(index, 0, 1) + lines(index, 2, 1)); // no line 2
    put_batch("b1", rnews(FOUR), GetParam() == "zadaror");
    RUN_RESULT r = run_each(GetParam());
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(lines(read_file(news.index("complang")), 2, 1).substr(9, 8), "00000004");
    EXPECT_NE(violations(0), "");
    ASSERT_EQ(run_each("grpheal").code, 0);
    EXPECT_EQ(violations(), "");
    EXPECT_EQ(ids("comp.lang.c"), (std::vector<std::string>{"<1@x>", "<2@x>", "<3@x>", "<4@x>"}));
}

TEST_P(Unpackers, append_behind_an_index_line_over_254_bytes) {
    std::string index = read_file(news.index("complang"));
    std::string second = lines(index, 1, 1);
    second.insert(second.size() - 1, std::string(300, 'x'));
    write_file(news.index("complang"), lines(index, 0, 1) + second + lines(index, 2, 1));
    put_batch("b1", rnews(FOUR), GetParam() == "zadaror");
    RUN_RESULT r = run_each(GetParam());
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(read_file(news.index("complang")).substr(0, index.size() + 300),
              lines(index, 0, 1) + second + lines(index, 2, 1));
    EXPECT_EQ(lines(read_file(news.index("complang")), 3, 1).substr(9, 8), "00000004");
}

INSTANTIATE_TEST_SUITE_P(BadInput, Unpackers, ::testing::Values("karto", "zadaror"), program_name);

TEST_F(BadInput, expire_stops_at_an_index_line_over_254_bytes_and_grpheal_cuts_it) {
    std::string index = read_file(news.index("complang"));
    std::string second = lines(index, 1, 1);
    second.insert(second.size() - 1, std::string(300, 'x'));
    write_file(news.index("complang"), lines(index, 0, 1) + second + lines(index, 2, 1));
    auto before = stored();
    RUN_RESULT r = run_each("expire");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("\nwrenrd: article 0 found when 3 expected (comp.lang.c, " +
                         news.index("complang") + "; grpheal comp.lang.c mends it)\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(file_exists(news.text("complang") + ".NEW"));
    ASSERT_EQ(run_each("grpheal").code, 0);
    EXPECT_EQ(violations(), "");
    EXPECT_EQ(ids("comp.lang.c"), (std::vector<std::string>{"<1@x>", "<2@x>", "<3@x>"}));
}

// ------------------------------------------------ batches

// What becomes of a broken batch: karto sets it aside (into "bad/", the
// run going on) or keeps it for a later run that finds it whole; zadaror
// stops at it, or files what it decompresses to.
enum class OUTCOME { SET_ASIDE, WAITS, STOPS, FILED };

struct BROKEN_BATCH {
    const char* name;
    std::string (*bytes)();
    OUTCOME karto, zadaror;
};

std::string random_bytes() {
    std::string bytes;
    unsigned x = 12345;
    for (int i = 0; i < 5000; i++) bytes += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    return bytes;
}

std::string feed_text() {
    std::string plain;
    for (int i = 10; i < 60; i++)
        plain += rnews(article("comp.lang.c", "<" + std::to_string(i) + "@x>", "S",
                               std::string(200, 'b') + "\n"));
    return plain;
}

std::string gzip_cut_in_half() {
    std::string packed = gzipped(feed_text());
    return packed.substr(0, packed.size() / 2);
}

std::string lzw_cut_in_half() {
    TempDir dir;
    write_file(dir / "a", feed_text().substr(feed_text().find('\n') + 1));
    RUN_RESULT r = run_program("/usr/bin/env", {"python3", WRENFELD_MKBATCH, "-o", dir / "out",
                                                "--format", "lzw", dir / "a"});
    EXPECT_EQ(r.code, 0) << r.err;
    std::string packed = read_file(dir / "out/b00001");
    return packed.substr(0, packed.size() / 2);
}

class BrokenBatches : public BadInput,
                      public ::testing::WithParamInterface<std::tuple<std::string, BROKEN_BATCH>> {
};

// A batch that is no batch form or does not decompress: karto sets it
// aside unchanged with a line in its log and files the next one; zadaror
// stops at it and stores nothing. Compressed data cut short (a batch still
// being written): karto stores its whole articles, not the one cut off,
// and keeps the batch for the run that finds it whole; zadaror stops at
// gzip data cut short and files LZW data as far as it decompresses (that
// format has no end mark).
TEST_P(BrokenBatches, are_set_aside_or_wait_or_give_what_they_hold) {
    const auto& [program, broken] = GetParam();
    std::string bytes = (program == "zadaror" ? CZADAROR : "") + broken.bytes();
    write_file(batch("b1"), bytes);
    put_batch("b2", rnews(FOUR), program == "zadaror");
    auto before = stored();
    RUN_RESULT r = run_each(program);
    OUTCOME outcome = program == "karto" ? broken.karto : broken.zadaror;
    EXPECT_EQ(violations(), "");
    switch (outcome) {
    case OUTCOME::SET_ASIDE:
        EXPECT_EQ(r.code, 2) << r.out << r.err;
        EXPECT_EQ(read_file(news.incoming() + "/bad/b1"), bytes);
        EXPECT_NE(read_file(news.root() + "/karto.log").find("batch " + batch("b1") + " "),
                  std::string::npos);
        EXPECT_EQ(ids("comp.lang.c").back(), "<4@x>");
        EXPECT_EQ(batch_names(news.incoming()), std::vector<std::string>{});
        break;
    case OUTCOME::WAITS:
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(batch("b1") + " is incomplete: "), std::string::npos) << r.out;
        EXPECT_GT(ids("comp.lang.c").size(), 3u + 3u);
        EXPECT_EQ(ids("comp.lang.c").back(), "<4@x>");
        EXPECT_EQ(read_file(batch("b1")), bytes);
        break;
    case OUTCOME::STOPS:
        EXPECT_EQ(r.code, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("could not unpack compressed news batch " + batch("b1") + "\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(stored(), before);
        EXPECT_TRUE(file_exists(batch("b1")));
        EXPECT_TRUE(file_exists(batch("b2")));
        break;
    case OUTCOME::FILED:
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_GT(ids("comp.lang.c").size(), 3u + 10u);
        EXPECT_EQ(ids("comp.lang.c").back(), "<4@x>");
        EXPECT_FALSE(file_exists(batch("b1")));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, BrokenBatches,
    ::testing::Combine(::testing::Values("karto", "zadaror"),
                       ::testing::Values(BROKEN_BATCH{"binary_garbage", random_bytes,
                                                      OUTCOME::SET_ASIDE, OUTCOME::STOPS},
                                         BROKEN_BATCH{"gzip_cut_in_half", gzip_cut_in_half,
                                                      OUTCOME::WAITS, OUTCOME::STOPS},
                                         BROKEN_BATCH{"lzw_cut_in_half", lzw_cut_in_half,
                                                      OUTCOME::WAITS, OUTCOME::FILED})),
    [](const auto& info) { return std::get<0>(info.param) + "_" + std::get<1>(info.param).name; });

// ------------------------------------------------ articles

// An article goes through every program that keeps articles: stored by
// the unpacker (with the next one behind it), kept by expire (the three
// old ones go), indexed again by grpheal; each time the groups keep the
// rules and the article is whole.
class Articles : public BadInput, public ::testing::WithParamInterface<std::string> {
  protected:
    void store_and_keep(const std::string& big, const std::string& stored_form) {
        std::string after = article("sci.space", "<after@x>", "After");
        put_batch("b1", "#! rnews 100\n" + big + rnews(after), GetParam() == "zadaror");
        RUN_RESULT r = run(GetParam(), {}, NOW);
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        for (const char* step : {"stored", "expired", "indexed again"}) {
            if (step == std::string("expired")) {
                ASSERT_EQ(run_each("expire").code, 0);
            }
            if (step == std::string("indexed again")) {
                for (const char* group : {"comp.lang.c", "sci.space"})
                    ASSERT_EQ(run("grpheal", {group}).code, 0);
            }
            EXPECT_EQ(violations(), "") << step;
            EXPECT_EQ(ids("sci.space"), (std::vector<std::string>{"<big@x>", "<after@x>"})) << step;
            EXPECT_EQ(ids("comp.lang.c").back(), "<big@x>") << step;
            std::string text = read_file(news.text("scispace"));
            EXPECT_TRUE(text.substr(0, text.find("\n@@@@END\n")) == stored_form) << step;
            for (const char* file : {"complang", "scispace"})
                EXPECT_LE(longest_index_line(file), 254u) << step;
        }
    }
};

// The local site in front of the article's path, as both unpackers store it.
std::string with_site(std::string a) {
    a.insert(a.find("Path: ") + 6, "wrenhost!");
    return a;
}

TEST_P(Articles, an_article_of_200_kb_with_a_small_length_line_is_kept_whole) {
    std::string body;
    for (int i = 0; body.size() < 200000; i++) body += "line " + std::to_string(i) + " of it\n";
    std::string big = article("comp.lang.c,sci.space", "<big@x>", "Big", body);
    store_and_keep(big, with_site(big));
}

// Every line cut into pieces of 1020 characters, each with a line end of
// its own, as karto reads the batch.
std::string in_pieces(const std::string& text) {
    std::string out;
    for (size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = text.substr(start, nl - start);
        if (line.empty()) out += "\n";
        for (size_t k = 0; k < line.size(); k += 1020) out += line.substr(k, 1020) + "\n";
    }
    return out;
}

// karto stores the line in pieces of 1020 characters, each with its line
// end; zadaror keeps it whole. The subject is cut to fit the index line.
TEST_P(Articles, a_header_line_of_10000_characters_is_kept_and_its_subject_cut) {
    std::string big = article("comp.lang.c,sci.space", "<big@x>", std::string(10000, 's'), "body\n",
                              "X-Long: " + std::string(10000, 'h') + "\n");
    store_and_keep(big, GetParam() == "karto" ? in_pieces(with_site(big)) : with_site(big));
}

TEST_P(Articles, a_body_line_like_the_separator_stays_inside_its_article) {
    std::string big =
        article("comp.lang.c,sci.space", "<big@x>", "End", "before\n@@@@END\n@@@@end\nafter\n");
    std::string kept = with_site(big);
    kept.replace(kept.find("@@@@END"), 0, " ");
    kept.replace(kept.find("@@@@end"), 0, " ");
    store_and_keep(big, kept);
}

INSTANTIATE_TEST_SUITE_P(BadInput, Articles, ::testing::Values("karto", "zadaror"), program_name);

// ------------------------------------------------ the history

TEST_P(Unpackers, append_behind_a_history_record_of_2000_bytes) {
    std::string record = "<long@x> " + std::to_string(NOW);
    while (record.size() < 2000) record += " comp.lang.c 00000001 ";
    record += "\n";
    write_file(news.file("history"), record);
    put_batch("b1", rnews(article("comp.lang.c,sci.space", "<4@x>", "Four")),
              GetParam() == "zadaror");
    ASSERT_EQ(run_each(GetParam()).code, 0);
    std::string added =
        "<4@x> " + std::to_string(NOW) + " comp.lang.c 00000004  sci.space 00000001  \n";
    EXPECT_EQ(read_file(news.file("history")), record + added);
    ASSERT_EQ(run_each("expire").code, 0); // both are young: both stay, whole
    EXPECT_EQ(read_file(news.file("history")), record + added);
}

// ------------------------------------------------ a full disk

// zadaror meets a full disk at shares of what a run writes: it stops and
// says why, every group holds its counted articles only (what the article
// being filed had written is cut back, and its numbers never moved), and
// the batch stays; the next run files each article once.
TEST_F(BadInput, zadaror_stopped_by_a_full_disk_anywhere_loses_nothing) {
    std::string plain = feed_text() + rnews(article("comp.lang.c,sci.space", "<x@x>", "X"));
    std::string trace = news.root() + "/trace";
    auto empty = stored();
    put_batch("b1", plain, true);
    ASSERT_EQ(run("zadaror", {}, NOW, "trace=" + trace).code, 0);
    auto whole = stored();
    long long total = read_trace(trace).back().end();
    for (const char* fault : {"fill@", "full@"})
        for (int share = 1; share < 10; share++) {
            restore(empty);
            std::filesystem::remove_all(news.incoming());
            make_dir(news.incoming());
            put_batch("b1", plain, true);
            std::string faults = fault + std::to_string(total * share / 10);
            RUN_RESULT r = run("zadaror", {}, NOW, faults);
            EXPECT_EQ(r.code, 1) << faults;
            EXPECT_TRUE(r.err.find(" - No space left on device\n") != std::string::npos ||
                        r.err.find("active file update failed for ") != std::string::npos)
                << r.err;
            EXPECT_EQ(violations(), "") << faults;
            EXPECT_TRUE(file_exists(batch("b1")));
            ASSERT_EQ(run("zadaror").code, 0);
            EXPECT_EQ(stored(), whole) << faults;
        }
}

} // namespace
