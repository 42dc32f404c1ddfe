// Marking a whole group read on the user's word (the flags themselves:
// tests/newsstore/read_list_test.cpp).
#include "reader/screens/screens.h"
#include "reader_fixture.h"

using namespace wrenrd;

namespace {

// Loads a reader whose comp.lang.c runs from 121 to 130, then raises its top number and marks the
// whole group read.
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

TEST_F(ReadMarks, marking_the_whole_group_covers_articles_added_past_the_room) {
    ACTIVE* g = group("comp.lang.c");
    // Raised only after start-up, so 131 to 160 are 30 numbers the loaded read list was not set up
    // for.
    g->hi_num = 160;
    // Queued before the call, which waits for the user's yes.
    keys("y");
    mark_all_read(g);
    EXPECT_EQ(group_unread(g), 0);
    EXPECT_TRUE(article_is_read(g, 160));
}

} // namespace
