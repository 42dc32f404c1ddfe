/*
 * Checks how subjects are cleaned and how a group's articles are loaded into a doubly linked list
 * of threads. The tests write a small news group through the fixture, call load_threads and
 * flatten the list with shape, so that one comparison covers subjects, article numbers and order
 * while the links are checked on the way. Threading holds the head of the list and frees it after
 * the test. The last tests damage the index file between writing and loading and expect the
 * program to stop with a message.
 */
#include "group_fixture.h"
#include "reader/screens/screens.h"

#include <cctype>
#include <cstdio>
#include <utility>

using namespace wrenrd;

namespace {

using THREADS = std::vector<std::pair<std::string, std::vector<int32_t>>>;

// The threads as (subject, article numbers), checking the links and counts.
THREADS shape(THREAD* first) {
    THREADS out;
    THREAD* before = nullptr;
    for (THREAD* t = first; t; before = t, t = t->next) {
        // The first thread must have a null last; each later one must point back to the node the
        // walk has just left.
        EXPECT_EQ(t->last, before);
        // Compared before the push, so out.size() is the number of threads already passed: 0 for
        // the first.
        EXPECT_EQ(t->index, static_cast<int16_t>(out.size()));
        std::vector<int32_t> numbers;
        ART_ENTRY* prev = nullptr;
        for (ART_ENTRY* a = t->articles; a; prev = a, a = a->next) {
            EXPECT_EQ(a->last, prev);
            numbers.push_back(a->art_num);
        }
        // numbers is complete only after the inner loop, so the count can't be checked earlier.
        EXPECT_EQ(t->count, static_cast<int16_t>(numbers.size()));
        out.emplace_back(t->subject, numbers);
    }
    return out;
}

std::string cleaned(const std::string& subject) {
    // clean_subject works in place and needs a writable buffer; snprintf ends it with a null and
    // keeps at most 299 bytes of the input.
    char buf[300];
    std::snprintf(buf, sizeof buf, "%s", subject.c_str());
    clean_subject(buf);
    return buf;
}

TEST(CleanSubject, strips_reply_prefixes_blanks_and_line_ends) {
    // A prefix is "re" with the colon right behind it, so "Re[2]:" and "Re :" stay. A space before
    // the line end stays too, while a tab there goes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" Dogs\n", "Dogs"},          {"Re: RE:re: x\r\n", "x"}, {"Re[2]: x\n", "Re[2]: x"},
        {"Re : x\n", "Re : x"},       {"Re:\n", "<no subject>"}, {"   \n", "<no subject>"},
        {"", "<no subject>"},         {"Hello \n", "Hello "},    {"tabbed\t\r\n", "tabbed"},
        {"re:re:Re:   deep", "deep"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(cleaned(in), out) << in;
}

TEST(CleanSubject, cuts_at_58_characters_after_the_prefixes_go) {
    std::string sixty(60, 'a');
    // The letters run through the alphabet, so a cut that starts at the wrong place shows; sixty
    // equal letters would hide it.
    for (int i = 0; i < 60; i++) sixty[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(cleaned(sixty), sixty.substr(0, 58));
    EXPECT_EQ(cleaned("Re: " + sixty), sixty.substr(0, 58));
    // Blanks and prefixes take 11 characters here: cutting at 58 before removing them would leave
    // 47 letters instead of 58.
    EXPECT_EQ(cleaned("  Re: re:  " + sixty + "\n"), sixty.substr(0, 58));
}

// 58 characters, whatever their bytes; a character never cut, however
// malformed the text, and the buffer never overrun.
TEST(CleanSubject, cuts_utf8_at_58_characters) {
    std::string umlauts;
    for (int i = 0; i < 60; i++) umlauts += "\u00fc";
    // This letter takes two bytes in UTF-8, so 58 characters are 116 bytes; the one below takes
    // three, which makes 174.
    EXPECT_EQ(cleaned("Re: " + umlauts), umlauts.substr(0, 116));
    std::string wide;
    for (int i = 0; i < 60; i++) wide += "\u4e2d";
    EXPECT_EQ(cleaned(wide), wide.substr(0, 174));
    // Nearly all of these are continuation bytes with no lead byte, so a limit that counts only
    // whole characters might never be reached. The size must still stay below SUBJECT_SIZE, which
    // leaves room for the null.
    std::string stray = "\xc3" + std::string(300, '\x80');
    EXPECT_LT(cleaned(stray).size(), SUBJECT_SIZE);
}

class Threading : public ReaderGroupTest {
  protected:
    // Articles are numbered from lo + 1, so the default gives 5, 6, 7 and so on. Call it once per
    // test: a second call overwrites first without freeing the earlier list.
    THREAD* load(const std::vector<std::string>& subjects, int32_t lo = 4) {
        std::vector<std::string> texts;
        for (const std::string& s : subjects) texts.push_back(article_text(s));
        open_groups({{"comp.lang.c", "complang", lo, texts}});
        first = load_threads(group("comp.lang.c"));
        return first;
    }
    void TearDown() override {
        free_threads(first);
        ReaderGroupTest::TearDown();
    }
    // Head of the list that TearDown frees; a test that calls load_threads itself stores the
    // result here too.
    THREAD* first = nullptr;
};

TEST_F(Threading, replies_in_any_letter_case_join_the_first_articles_thread) {
    EXPECT_EQ(shape(load({"Dogs", "Re: dogs", "RE: Re: DOGS"})), (THREADS{{"Dogs", {5, 6, 7}}}));
}

TEST_F(Threading, threads_stand_in_the_order_of_their_first_article) {
    EXPECT_EQ(shape(load({"Cats", "Dogs", "Re: Cats"})),
              (THREADS{{"Cats", {5, 7}}, {"Dogs", {6}}}));
}

TEST_F(Threading, empty_subjects_share_the_no_subject_thread) {
    // "Re:", the empty subject and the blanks all clean to the same text, and their thread comes
    // first because article 5 opens it.
    EXPECT_EQ(shape(load({"Re:", "Birds", "", "  "})),
              (THREADS{{"<no subject>", {5, 7, 8}}, {"Birds", {6}}}));
}

TEST_F(Threading, a_reply_to_a_long_subject_joins_its_thread) {
    std::string sixty;
    for (int i = 0; i < 60; i++) sixty += static_cast<char>('A' + i % 26);
    // The second subject loses its prefix before the cut and so equals the first. The third
    // differs from it only in characters 57 and 58, the last two kept, and must stay apart.
    THREADS t = shape(load({sixty, "Re: " + sixty, "Re: Re: " + sixty.substr(0, 56) + "xy"}));
    EXPECT_EQ(t, (THREADS{{sixty.substr(0, 58), {5, 6}}, {sixty.substr(0, 56) + "xy", {7}}}));
}

TEST_F(Threading, only_letters_fold_and_trailing_spaces_count) {
    // '[' and '{' differ by the same bit as 'A' and 'a', so folding by that bit alone would
    // wrongly join articles 8 and 9.
    THREADS t = shape(load({"Hello", "Hello ", "HELLO", "[x]", "{X}", "re: hello "}));
    EXPECT_EQ(t, (THREADS{{"Hello", {5, 7}}, {"Hello ", {6, 10}}, {"[x]", {8}}, {"{X}", {9}}}));
}

TEST_F(Threading, the_offsets_come_from_the_index_lines) {
    load({"One", "Two", "Re: One"});
    std::string text = read_file(news->text("complang"));
    EXPECT_EQ(first->articles->offset, 0);
    EXPECT_EQ(text.substr(static_cast<size_t>(first->next->articles->offset), 5), "From:");
    // Searching backwards from the reply's Subject line finds the From line that begins the same
    // article.
    EXPECT_EQ(first->articles->next->offset,
              static_cast<int32_t>(text.rfind("From:", text.rfind("Subject: Re: One"))));
}

TEST_F(Threading, lines_after_the_high_number_are_not_read) {
    // Not done through load, because the index has to be changed after it is written and before it
    // is read.
    open_groups({{"comp.lang.c", "complang", 0, {article_text("A"), article_text("B")}}});
    append_file(news->index("complang"), "garbage that is never read\n");
    first = load_threads(group("comp.lang.c"));
    EXPECT_EQ(shape(first), (THREADS{{"A", {1}}, {"B", {2}}}));
}

TEST_F(Threading, the_loading_counter_shows_every_tenth_line) {
    std::vector<std::string> subjects(25, "Same");
    load(subjects);
    EXPECT_EQ(at(1, 25), "articles processed: 20");
    EXPECT_EQ(first->count, 25);
}

TEST_F(Threading, the_unread_count_follows_the_read_marks) {
    load({"A", "B", "Re: A", "re: a"});
    // Thread A holds articles 5, 7 and 8, so marking 7 leaves two unread, and B with article 6
    // keeps its one.
    EXPECT_EQ(thread_unread(group("comp.lang.c"), first), 3);
    mark_article_read(group("comp.lang.c"), 7);
    EXPECT_EQ(thread_unread(group("comp.lang.c"), first), 2);
    EXPECT_EQ(thread_unread(group("comp.lang.c"), first->next), 1);
}

// A reference that finds each thread by walking the list, as the loading
// was first written: the table must give the very same threads.
THREADS walked(const std::vector<std::string>& subjects) {
    THREADS out;
    // Counts from 1, which matches a group loaded with lo 0.
    int32_t number = 0;
    for (const std::string& s : subjects) {
        std::string c = cleaned(s);
        number++;
        auto t = out.begin();
        while (t != out.end() && text_compare_nocase(t->first.c_str(), c.c_str()) != 0) ++t;
        if (t == out.end())
            out.push_back({c, {number}});
        else
            t->second.push_back(number);
    }
    return out;
}

TEST_F(Threading, the_subject_table_finds_the_same_threads_as_a_walk) {
    std::vector<std::string> subjects;
    unsigned seed = 12345;
    for (int i = 0; i < 3000; i++) {
        // Unsigned arithmetic wraps by definition, so the fixed seed gives the same subjects on
        // each run.
        seed = seed * 1103515245u + 12345u;
        // With 3000 articles on at most 700 topics many subjects repeat; two further bits choose
        // the prefix and capitals.
        std::string s = "Topic " + std::to_string((seed >> 8) % 700);
        if (seed & 0x10000) s = "Re: " + s;
        if (seed & 0x20000)
            for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        subjects.push_back(s);
    }
    EXPECT_EQ(shape(load(subjects, 0)), walked(subjects));
}

// The thread subject is the decoded text: an encoded subject, its raw
// UTF-8 form and its raw Latin-1 form are one thread, and an encoded
// subject longer than a thread's subject keeps 58 of its characters.
TEST_F(Threading, subjects_are_threaded_as_the_screen_shows_them) {
    std::string cyrillic;
    for (int i = 0; i < 70; i++) cyrillic += "\u0436";
    std::string koi8(70, '\xd6');
    // The Latin-1 literal is split after \xdf because a hex escape would take the following e as
    // one more digit.
    THREADS t =
        shape(load({"=?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=", "Re: Grüße aus Köln",
                    "Re: Gr\xfc\xdf"
                    "e aus K\xf6ln",
                    "=?KOI8-R?Q?" + koi8 + "?=", "Re: " + cyrillic, "a =?bad", "tab\tinside"}));
    EXPECT_EQ(t, (THREADS{{"Grüße aus Köln", {5, 6, 7}},
                          {cyrillic.substr(0, 116), {8, 9}},
                          {"a =?bad", {10}},
                          {"tab\tinside", {11}}}));
}

// A follow-up's new subject becomes its thread's, however much longer.
TEST_F(Threading, a_thread_takes_a_new_subject_of_any_length) {
    load({"Dogs", "Cats"});
    // At 179 characters this is far beyond the 58 that loading keeps, and renaming must not cut
    // it.
    std::string longer = "Dogs and cats and " + std::string(150, 'x') + " \u00fcber alles";
    rename_thread(first->next, longer.c_str());
    EXPECT_EQ(std::string(first->next->subject), longer);
    rename_thread(first->next, "Owls");
    EXPECT_EQ(std::string(first->next->subject), "Owls");
    EXPECT_EQ(std::string(first->subject), "Dogs");
}

// EXPECT_EXIT runs the load in a child process, so the exit doesn't end the test program; the
// message is matched as a regular expression, hence the escaped parentheses.
class IndexErrors : public ReaderGroupTest {};

TEST_F(IndexErrors, a_missing_index_file_stops_the_program) {
    open_groups({{"comp.lang.c", "complang", 0, {article_text("A")}}});
    std::remove(news->index("complang").c_str());
    EXPECT_EXIT(load_threads(group("comp.lang.c")), ::testing::ExitedWithCode(1),
                "wrenrd: can't open index file .*/newsbase/complang.IDX: No such file or "
                "directory \\(group comp.lang.c; grpheal comp.lang.c rebuilds it\\)");
}

TEST_F(IndexErrors, an_index_one_line_short_stops_the_program) {
    open_groups({{"comp.lang.c", "complang", 0, {article_text("A"), article_text("B")}}});
    std::string index = read_file(news->index("complang"));
    // Keeps the first line alone, so the index ends where article 2 should be.
    write_file(news->index("complang"), index.substr(0, index.find('\n') + 1));
    EXPECT_EXIT(load_threads(group("comp.lang.c")), ::testing::ExitedWithCode(1),
                "wrenrd: index file is corrupt \\(.*/newsbase/complang.IDX ends before article 2 "
                "of comp.lang.c; grpheal comp.lang.c mends it\\)");
}

TEST_F(IndexErrors, a_line_with_the_wrong_number_names_both_numbers) {
    open_groups({{"comp.lang.c", "complang", 10, {article_text("A"), article_text("B")}}});
    std::string index = read_file(news->index("complang"));
    // Drops the line of article 11, so the first line read carries 12.
    write_file(news->index("complang"), index.substr(index.find('\n') + 1));
    EXPECT_EXIT(load_threads(group("comp.lang.c")), ::testing::ExitedWithCode(1),
                "wrenrd: article 12 found when 11 expected \\(comp.lang.c, "
                ".*/newsbase/complang.IDX; grpheal comp.lang.c mends it\\)");
}

} // namespace
