#include "platform/command.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

TEST(Command, arguments_reach_the_command_as_they_are) {
    TempDir dir;
    std::string out = dir / "args";
    std::vector<std::string> argv{"sh",
                                  "-c",
                                  "printf '%s\\n' \"$@\" > \"$0\"",
                                  out,
                                  "$zadaror",
                                  "; rm -rf / |",
                                  "$(touch pwned)",
                                  "`id`",
                                  "a b"};
    EXPECT_EQ(plat_run(argv), 0);
    EXPECT_EQ(read_file(out), "$zadaror\n; rm -rf / |\n$(touch pwned)\n`id`\na b\n");
    EXPECT_FALSE(file_exists("pwned"));
}

TEST(Command, standard_input_comes_from_the_named_file) {
    TempDir dir;
    write_file(dir / "in", "message body\n");
    std::string out = dir / "out";
    EXPECT_EQ(plat_run({"sh", "-c", "cat > \"$0\"", out}, (dir / "in").c_str()), 0);
    EXPECT_EQ(read_file(out), "message body\n");
}

TEST(Command, the_result_is_the_exit_code_and_127_for_a_missing_command) {
    EXPECT_EQ(plat_run({"sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(plat_run({"no-such-command-anywhere"}), 127);
    EXPECT_EQ(plat_run({}), -1);
    EXPECT_EQ(plat_run({"true"}, "/no/such/input"), -1);
}

TEST(Command, an_editor_line_splits_into_words) {
    using V = std::vector<std::string>;
    EXPECT_EQ(split_command_words("vi  reply.tmp"), (V{"vi", "reply.tmp"}));
    EXPECT_EQ(split_command_words("\"my editor\" -n\tpost.tmp"),
              (V{"my editor", "-n", "post.tmp"}));
    EXPECT_EQ(split_command_words("   "), V{});
}

} // namespace
