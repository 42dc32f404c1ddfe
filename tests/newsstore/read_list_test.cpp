/*
 * Checks how the marks for read articles are kept, both in the user's rc file and as one byte per
 * article in memory. A test builds a news directory, loads it through open_with, sets flags, then
 * saves and compares the exact text or loads again and compares the numbers. Flags hang on the
 * entries of the global list at local_head, and saving gives them up, so a test must load again
 * before it looks at marks after a save. The later tests go through the article calls instead of
 * touching the flags directly.
 */
#include "store_fixture.h"
#include "tests/support/faults.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class ReadList : public StoreTest {
  protected:
    // Faults go off first, so a test that ended early cannot pass them on to the clean-up or to
    // the next test. After a save the list pointers are already null.
    void TearDown() override {
        set_faults(nullptr);
        for (ACTIVE* a = local_head; a; a = a->next) xfree(a->read_list);
        StoreTest::TearDown();
    }

    // Makes the news directory with these groups (and junk) and the user's
    // rc file, then loads settings, active file and read list.
    void open_with(std::vector<GROUP_SPEC> groups, const std::string& rc_text = "") {
        // Junk goes last, which is why it is the last line of the files expected below. The
        // directory must exist before rc_file() can name a path in it, the environment must be set
        // before load_stuff reads it, and the groups must be loaded before marks can be attached
        // to them. An empty rc_text creates no rc file at all.
        groups.push_back({"junk", "junk", 0, 5});
        news = std::make_unique<NewsDir>(groups);
        if (!rc_text.empty()) write_file(rc_file(), rc_text);
        news->export_env();
        load_stuff();
        load_active_file();
        load_read_list();
    }

    std::string rc_file() const { return news->file("fred.nrc"); }
    // Saving drops the flag lists, so call load_read_list before using mark or read_numbers again.
    std::string saved() {
        save_read_list();
        return read_file(rc_file());
    }
    // Writes the flag with no range check, unlike mark_article_read: the group must have a list
    // and n must lie above lo_num and not above hi_num.
    static void mark(ACTIVE* a, int32_t n) { a->read_list[read_flag_position(a, n)] = 1; }
    static std::vector<int32_t> read_numbers(const ACTIVE* a) {
        std::vector<int32_t> numbers;
        // lo_num itself is not an article: a group of 100 to 130 holds 101 to 130.
        for (int32_t n = a->lo_num + 1; n <= a->hi_num; n++)
            if (a->read_list[read_flag_position(a, n)]) numbers.push_back(n);
        return numbers;
    }
    static std::vector<int32_t> range(int32_t from, int32_t to) {
        std::vector<int32_t> r;
        for (int32_t n = from; n <= to; n++) r.push_back(n);
        return r;
    }
};

// The room is twice the article count: 130 - 100 = 30 articles give 60 flags. With lo_num equal to
// hi_num there is nothing to mark and no list is made.
TEST_F(ReadList, a_missing_file_leaves_every_article_unread_with_room_for_as_many_again) {
    open_with({{"comp.os.msdos", "msdos", 100, 130}, {"empty.group", "empty", 7, 7}});
    ACTIVE* msdos = local_head;
    ASSERT_NE(msdos->read_list, nullptr);
    EXPECT_EQ(msdos->read_room, 60);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(msdos->read_list), 60), std::string(60, '\0'));
    EXPECT_EQ(msdos->next->read_list, nullptr);
    EXPECT_EQ(msdos->next->read_room, 0);
}

TEST_F(ReadList, read_articles_are_written_in_ascending_order_after_the_group_name) {
    open_with({{"comp.os.msdos", "msdos", 100, 130}, {"empty.group", "empty", 7, 7}});
    // Marked out of order on purpose, since the file must follow the article numbers and not the
    // order of reading.
    for (int32_t n : {120, 101, 102}) mark(local_head, n);
    EXPECT_EQ(saved(), "comp.os.msdos 101 102 120 \n"
                       "junk \n");
    EXPECT_EQ(local_head->read_list, nullptr);
    EXPECT_FALSE(file_exists(rc_file() + ".new"));
}

// The break is written right after a tenth number, without looking whether more follow. With
// exactly ten marks b.group therefore ends in a continuation mark and an empty line.
TEST_F(ReadList, every_tenth_number_breaks_the_line) {
    open_with({{"a.group", "agroup", 0, 40}, {"b.group", "bgroup", 0, 40}});
    for (int32_t n = 1; n <= 25; n++) mark(local_head, n);
    for (int32_t n = 1; n <= 10; n++) mark(local_head->next, n);
    EXPECT_EQ(saved(), "a.group 1 2 3 4 5 6 7 8 9 10 \\ \n"
                       "11 12 13 14 15 16 17 18 19 20 \\ \n"
                       "21 22 23 24 25 \n"
                       "b.group 1 2 3 4 5 6 7 8 9 10 \\ \n"
                       "\n"
                       "junk \n");
}

// b.group has exactly ten marks, so this also proves that the empty line after its continuation
// mark is read as the end of the entry and does not swallow the junk line.
TEST_F(ReadList, a_written_file_loads_back_to_the_same_marks) {
    open_with({{"a.group", "agroup", 0, 40}, {"b.group", "bgroup", 0, 40}});
    std::vector<int32_t> a_marks = range(1, 25), b_marks = range(1, 10);
    for (int32_t n : a_marks) mark(local_head, n);
    for (int32_t n : b_marks) mark(local_head->next, n);
    save_read_list();
    load_read_list();
    EXPECT_EQ(read_numbers(local_head), a_marks);
    EXPECT_EQ(read_numbers(local_head->next), b_marks);
    EXPECT_EQ(read_numbers(local_head->next->next), std::vector<int32_t>{});
}

TEST_F(ReadList, a_continuation_line_belongs_to_the_group_named_last) {
    open_with({{"a.group", "agroup", 0, 40}, {"b.group", "bgroup", 0, 40}},
              "a.group 1 2 \\ \n3 4\nb.group 5 \\ \n\n6\n");
    EXPECT_EQ(read_numbers(local_head), (std::vector<int32_t>{1, 2, 3, 4}));
    // the empty line ends b.group's entry, so "6" is a group name of its own
    EXPECT_EQ(read_numbers(local_head->next), std::vector<int32_t>{5});
}

// Junk holds articles 1 to 5, so 1, 2 and 3 would show up here if an unknown name fell back to
// junk. Names match in either case, and a second line for a group adds to its marks.
TEST_F(ReadList, marks_of_a_vanished_group_do_not_land_on_junk) {
    open_with({{"a.group", "agroup", 0, 10}}, "gone.group 1 2 3\njunk 4\nJUNK 5\n");
    ACTIVE* junk = local_head->next;
    EXPECT_EQ(read_numbers(junk), (std::vector<int32_t>{4, 5}));
}

TEST_F(ReadList, numbers_outside_the_range_are_dropped_and_not_written_again) {
    // expire raised lo_num from 100 to 110 since the file was written
    open_with({{"comp.os.msdos", "msdos", 110, 130}},
              "comp.os.msdos 101 105 110 111 130 131 999\n");
    // 110 equals lo_num and is dropped with the lower numbers; 131 is one past the end.
    EXPECT_EQ(read_numbers(local_head), (std::vector<int32_t>{111, 130}));
    EXPECT_EQ(saved(), "comp.os.msdos 111 130 \njunk \n");
}

// Numbers near the ends of the 32-bit range wrap in the 16-bit position
// arithmetic instead of overflowing; these land outside the range.
TEST_F(ReadList, numbers_at_the_ends_of_the_number_range_are_dropped) {
    // Modulo 65536 this lo_num is 57500 and 2147483647 is 65535, a distance of 8035, far beyond
    // the 99 articles here.
    open_with({{"top.group", "top", 99999900, 99999999}},
              "top.group -2147483000 2147483647 -2147483648 -9999999999999 99999905 \n");
    EXPECT_EQ(read_numbers(local_head), (std::vector<int32_t>{99999905}));
}

TEST_F(ReadList, an_empty_group_has_no_line_in_the_file) {
    open_with({{"empty.group", "empty", 7, 7}}, "empty.group 7 8\n");
    EXPECT_EQ(local_head->read_list, nullptr);
    EXPECT_EQ(saved(), "junk \n");
}

// Numbers are written as signed 16-bit values: 32770 - 65536 = -32766. Loading takes the distance
// from lo_num modulo 65536, so -32766 returns to position 9, that of 32770.
TEST_F(ReadList, numbers_from_32768_on_are_written_negative_and_read_back_in_place) {
    open_with({{"big.group", "big", 32760, 32800}});
    mark(local_head, 32761);
    mark(local_head, 32770);
    mark(local_head, 32800);
    EXPECT_EQ(saved(), "big.group 32761 -32766 -32736 \njunk \n");
    load_read_list();
    EXPECT_EQ(read_numbers(local_head), (std::vector<int32_t>{32761, 32770, 32800}));
}

// The file keeps numbers modulo 65536, which tells apart every article of
// a range up to 65535 numbers wide; a 16-bit count would give a group of
// 40,000 articles no marks at all (every article read, its marks lost).
TEST_F(ReadList, a_group_of_up_to_65535_articles_keeps_its_marks) {
    // The first group has 65535 articles, the widest that gets a list; the second has one more and
    // gets neither a list nor a line.
    open_with({{"huge.group", "huge", 1000, 66535}, {"wider.group", "wider", 0, 65536}});
    ACTIVE* huge = local_head;
    ASSERT_NE(huge->read_list, nullptr);
    EXPECT_EQ(huge->read_room, 2 * 65535);
    EXPECT_EQ(local_head->next->read_list, nullptr);
    for (int32_t n : {1001, 33767, 33768, 40000, 66535}) mark(huge, n);
    // 66535 is written as 999, which is below lo_num, yet modulo 65536 it leads back to the last
    // flag.
    EXPECT_EQ(saved(), "huge.group 1001 -31769 -31768 -25536 999 \njunk \n");
    load_read_list();
    EXPECT_EQ(read_numbers(local_head), (std::vector<int32_t>{1001, 33767, 33768, 40000, 66535}));
}

// The group now has articles but still a null list, so the writer must put out the name without
// looking at flags.
TEST_F(ReadList, a_group_that_grew_without_a_list_is_written_as_unread) {
    open_with({{"empty.group", "empty", 7, 7}});
    local_head->hi_num = 9; // two posts during the run
    EXPECT_EQ(saved(), "empty.group \njunk \n");
}

TEST_F(ReadList, a_failed_write_keeps_the_old_file) {
    open_with({{"a.group", "agroup", 0, 40}}, "a.group 1 2 3\n");
    for (int32_t n = 4; n <= 30; n++) mark(local_head, n);
    struct CASE {
        const char* faults;
        const char* message;
    } cases[] = {
        {"short=fred.nrc.new@12", "can't write user's rc file .*fred.nrc"},
        {"rename=fred.nrc", "can't replace user's rc file .*fred.nrc"},
        {"open=fred.nrc.new", "can't open user's rc file for output \\(.*/fred.nrc.new: "
                              "Permission denied\\)\n"},
    };
    for (const CASE& c : cases) {
        set_faults(c.faults);
        // The save runs and exits in a child process, so the marks in this process survive for the
        // next case, while the files it leaves on disk can be checked here.
        EXPECT_EXIT(save_read_list(), ::testing::ExitedWithCode(1), c.message) << c.faults;
        EXPECT_EQ(read_file(rc_file()), "a.group 1 2 3\n") << c.faults;
        EXPECT_FALSE(file_exists(rc_file() + ".new")) << c.faults;
    }
}

TEST_F(ReadList, a_stopping_program_is_told_why_the_marks_were_not_written_and_goes_on) {
    open_with({{"a.group", "agroup", 0, 40}}, "a.group 1 2 3\n");
    mark(local_head, 4);
    set_faults("rename=fred.nrc");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(try_save_read_list());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("can't replace user's rc file"),
              std::string::npos);
    EXPECT_EQ(read_file(rc_file()), "a.group 1 2 3\n");
    // The list is given up even when the save fails. The new mark is gone, so the test reloads the
    // old file and marks article 4 again.
    EXPECT_EQ(local_head->read_list, nullptr);
    set_faults(nullptr);
    load_read_list();
    mark(local_head, 4);
    EXPECT_TRUE(try_save_read_list());
    EXPECT_EQ(read_file(rc_file()), "a.group 1 2 3 4 \njunk \n");
}

// ------------------------------------------------ the flags in memory

class ReadFlags : public ReadList {
  protected:
    // The rc text marks the first and last article of comp.lang.c, so eight of its ten start
    // unread.
    void SetUp() override {
        ReadList::SetUp();
        open_with({{"comp.lang.c", "complang", 120, 130},
                   {"empty.group", "empty", 5, 5},
                   {"big.group", "big", 40000, 40010}},
                  "comp.lang.c 121 130 \n");
    }
    ACTIVE* group(const char* name) { return find_group(name); }
};

TEST_F(ReadFlags, marks_go_to_the_article_position_and_count_as_read) {
    ACTIVE* g = group("comp.lang.c");
    EXPECT_TRUE(article_is_read(g, 121));
    EXPECT_FALSE(article_is_read(g, 122));
    EXPECT_EQ(group_unread(g), 8);
    mark_article_read(g, 122);
    // Position is number - lo_num - 1, here 122 - 120 - 1 = 1.
    EXPECT_EQ(g->read_list[1], 1);
    EXPECT_TRUE(article_is_read(g, 122));
    EXPECT_EQ(group_unread(g), 7);
}

TEST_F(ReadFlags, nothing_is_read_or_written_outside_the_read_list) {
    ACTIVE* g = group("comp.lang.c");
    std::string before(reinterpret_cast<char*>(g->read_list), static_cast<size_t>(g->read_room));
    // 131 is past hi_num but its position, 10, still lies within the room of 20 flags, so a check
    // against the room alone would let it through. That is why the whole room is compared.
    for (int32_t n : {120, 131, 150, 0, -5}) mark_article_read(g, n);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g->read_list), static_cast<size_t>(g->read_room)),
              before);
    EXPECT_TRUE(article_is_read(g, 120)); // not an article of the group: nothing to read
    ACTIVE* empty = group("empty.group");
    mark_article_read(empty, 6);
    // A group without a list reports its numbers as read, so nothing counts as unread.
    EXPECT_TRUE(article_is_read(empty, 6));
    EXPECT_EQ(group_unread(empty), 0);
}

TEST_F(ReadFlags, numbers_far_above_32767_use_16_bit_positions) {
    ACTIVE* g = group("big.group");
    mark_article_read(g, 40003);
    EXPECT_EQ(g->read_list[2], 1);
    EXPECT_TRUE(article_is_read(g, 40003));
    EXPECT_EQ(group_unread(g), 9);
}

TEST_F(ReadFlags, room_is_made_for_articles_added_during_the_run) {
    ACTIVE* g = group("comp.lang.c");
    mark_article_read(g, 122);
    g->hi_num = 155; // 25 posts: past the room of 20 flags
    // Article 150 has position 29, past the 20 flags, and must count as unread without being
    // looked up. The 35 articles less three marks leave 32.
    EXPECT_FALSE(article_is_read(g, 150));
    EXPECT_EQ(group_unread(g), 32);
    // Must come before marking 155, whose position is 34. Old marks are carried over and the added
    // flags start as unread.
    make_read_room(g);
    EXPECT_GE(g->read_room, 35);
    EXPECT_TRUE(article_is_read(g, 121));
    EXPECT_TRUE(article_is_read(g, 122));
    EXPECT_TRUE(article_is_read(g, 130));
    EXPECT_FALSE(article_is_read(g, 155));
    mark_article_read(g, 155);
    EXPECT_TRUE(article_is_read(g, 155));
    EXPECT_EQ(group_unread(g), 31);

    ACTIVE* empty = group("empty.group");
    empty->hi_num = 6; // a first post to a group that was empty
    make_read_room(empty);
    ASSERT_NE(empty->read_list, nullptr);
    EXPECT_FALSE(article_is_read(empty, 6));
    EXPECT_EQ(group_unread(empty), 1);
}

} // namespace
