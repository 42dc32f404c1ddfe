#include "reader_fixture.h"

namespace {

class ReadMarks : public ReaderTest {
  protected:
    void SetUp() override {
        ReaderTest::SetUp();
        open_reader({{"comp.lang.c", "complang", 120, 130},
                     {"empty.group", "empty", 5, 5},
                     {"big.group", "big", 40000, 40010},
                     {"junk", "junk", 0, 0}},
                    {}, "comp.lang.c 121 130 \n");
    }
};

TEST_F(ReadMarks, marks_go_to_the_article_position_and_count_as_read) {
    ACTIVE* g = group("comp.lang.c");
    EXPECT_TRUE(article_is_read(g, 121));
    EXPECT_FALSE(article_is_read(g, 122));
    EXPECT_EQ(group_unread(g), 8);
    mark_article_read(g, 122);
    EXPECT_EQ(g->read_list[1], 1);
    EXPECT_TRUE(article_is_read(g, 122));
    EXPECT_EQ(group_unread(g), 7);
}

TEST_F(ReadMarks, nothing_is_read_or_written_outside_the_read_list) {
    ACTIVE* g = group("comp.lang.c");
    std::string before(reinterpret_cast<char*>(g->read_list), static_cast<size_t>(g->read_room));
    for (int32_t n : {120, 131, 150, 0, -5}) mark_article_read(g, n);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g->read_list), static_cast<size_t>(g->read_room)),
              before);
    EXPECT_TRUE(article_is_read(g, 120)); // not an article of the group: nothing to read
    ACTIVE* empty = group("empty.group");
    mark_article_read(empty, 6);
    EXPECT_TRUE(article_is_read(empty, 6));
    EXPECT_EQ(group_unread(empty), 0);
}

TEST_F(ReadMarks, numbers_far_above_32767_use_16_bit_positions) {
    ACTIVE* g = group("big.group");
    mark_article_read(g, 40003);
    EXPECT_EQ(g->read_list[2], 1);
    EXPECT_TRUE(article_is_read(g, 40003));
    EXPECT_EQ(group_unread(g), 9);
}

TEST_F(ReadMarks, room_is_made_for_articles_added_during_the_run) {
    ACTIVE* g = group("comp.lang.c");
    mark_article_read(g, 122);
    g->hi_num = 155; // 25 posts: past the room of 20 flags
    EXPECT_FALSE(article_is_read(g, 150));
    EXPECT_EQ(group_unread(g), 32);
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

TEST_F(ReadMarks, marking_the_whole_group_covers_articles_added_past_the_room) {
    ACTIVE* g = group("comp.lang.c");
    g->hi_num = 160;
    keys("y");
    mark_all_read(g);
    EXPECT_EQ(group_unread(g), 0);
    EXPECT_TRUE(article_is_read(g, 160));
}

} // namespace
