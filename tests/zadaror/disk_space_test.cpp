// The disk-space test: 5.6 times the batch's size (the fraction dropped)
// must be free on the current directory's file system.
#include "zadaror_fixture.h"

namespace {

using DiskSpace = ZadarorTest;

struct SPACE_CASE {
    long batch_size;
    const char* free;
    bool enough;
    const char* needed;
};

TEST_F(DiskSpace, the_room_needed_is_the_batch_size_times_5_6_with_the_fraction_dropped) {
    for (const SPACE_CASE& c :
         {SPACE_CASE{1001, "5604", false, "5605"}, SPACE_CASE{1001, "5605", true, ""},
          SPACE_CASE{3, "15", false, "16"}, SPACE_CASE{0, "0", true, ""}}) {
        SCOPED_TRACE(std::to_string(c.batch_size) + " bytes, " + c.free + " free");
        write_file(batch_path("b1"), std::string(static_cast<size_t>(c.batch_size), 'x'));
        RUN_RESULT r = run({}, std::string("freedisk@") + c.free);
        // with room enough the batch is looked at (and these bytes are no
        // batch: it is set aside)
        EXPECT_EQ(r.code, c.enough ? 2 : 1);
        EXPECT_EQ(file_exists(batch_path("b1")), !c.enough);
        EXPECT_EQ(r.out.find("is no news batch") != std::string::npos, c.enough) << r.out;
        if (!c.enough) {
            EXPECT_EQ(r.out, processing("b1"));
            EXPECT_EQ(r.err, std::string(BANNER) + "zadaror: " + c.needed +
                                 " bytes of disk req'd to unpack batch\n");
        }
    }
}

// A small file system mounted on the directory zadaror runs in; the
// mount is taken away again when the test ends.
class SmallDisk {
  public:
    SmallDisk(const std::string& dir, const std::string& size) : dir_(dir) {
        mounted_ =
            run_program("/bin/mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", dir}).code ==
            0;
    }
    ~SmallDisk() {
        if (mounted_) run_program("/bin/umount", {dir_});
    }
    bool mounted() const { return mounted_; }

  private:
    std::string dir_;
    bool mounted_ = false;
};

void make_space_batch(const NewsDir& news) {
    std::vector<std::string> args{WRENFELD_MKBATCH, "-o", news.incoming(), "--header",
                                  WRENFELD_ARTICLES + std::string("/sci.space")};
    ASSERT_EQ(run_program("/usr/bin/python3", args).code, 0);
}

TEST_F(DiskSpace, a_batch_larger_than_the_current_file_system_allows_is_left_alone) {
    SmallDisk disk(work(), "64k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    make_space_batch(news);
    long size = static_cast<long>(read_file(batch_path("b00001")).size());
    ASSERT_GT(size * 5.6, 65536);
    RUN_RESULT r = run();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string(BANNER) +
                         "zadaror: " + std::to_string(static_cast<long>(size * 2.8 * 2.0)) +
                         " bytes of disk req'd to unpack batch\n");
    EXPECT_TRUE(file_exists(batch_path("b00001")));
    EXPECT_FALSE(file_exists(temp_host() + ".z"));
}

TEST_F(DiskSpace, the_same_batch_is_filed_when_the_current_file_system_has_room) {
    SmallDisk disk(work(), "8m");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    make_space_batch(news);
    RUN_RESULT r = run();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(news.active(), standard_active({{"sci.space", 40}}));
    EXPECT_FALSE(file_exists(work() + "/$$item"));
}

} // namespace
