#include "platform/command.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(Command, a_captured_command_keeps_what_it_writes_and_reads_its_input) {
    TempDir dir;
    write_file(dir / "in", "the article\n");
    COMMAND_RESULT r = plat_run_captured({"sh", "-c", "echo out; cat; echo err >&2; exit 4"},
                                         (dir / "in").c_str());
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.said, "out\nthe article\nerr\n");
}

// A command that leaves a process behind holding its output does not keep
// the caller waiting, and what it says is kept to COMMAND_SAID_MAX bytes.
// (The child left behind waits on a pipe that the test opens only after
// the command returned.)
TEST(Command, a_captured_command_is_waited_for_not_its_children) {
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    COMMAND_RESULT r =
        plat_run_captured({"sh", "-c", "cat \"$0\" > /dev/null & echo started", fifo});
    std::ofstream(fifo).close(); // the child ends
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.said, "started\n");
    r = plat_run_captured({"sh", "-c", "head -c 10000 /dev/zero | tr '\\0' x"});
    EXPECT_EQ(r.said, std::string(COMMAND_SAID_MAX, 'x'));
}

struct FAILURE_CASE {
    const char* name;
    std::vector<std::string> argv;
    const char* stdin_path;
    std::string failure;
};

void PrintTo(const FAILURE_CASE& c, std::ostream* os) {
    *os << c.name;
}

class CommandFailures : public ::testing::TestWithParam<FAILURE_CASE> {};

TEST_P(CommandFailures, the_failure_is_told_in_one_line) {
    COMMAND_RESULT r = plat_run_captured(GetParam().argv, GetParam().stdin_path);
    EXPECT_EQ(command_failure("uux", r), GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CommandFailures,
    ::testing::Values(
        FAILURE_CASE{"success", {"true"}, nullptr, ""},
        FAILURE_CASE{"success_that_speaks", {"sh", "-c", "echo fine >&2"}, nullptr, ""},
        FAILURE_CASE{"the_first_line_said",
                     {"sh", "-c", "printf '\\n \\t uux: System not found \\nmore\\n' >&2; exit 1"},
                     nullptr,
                     "uux: System not found"},
        FAILURE_CASE{"control_characters_as_blanks",
                     {"sh", "-c", "printf 'a\\033[2Jb' >&2; exit 2"},
                     nullptr,
                     "a [2Jb"},
        FAILURE_CASE{"nothing_said", {"false"}, nullptr, "uux ended with exit code 1"},
        FAILURE_CASE{"killed", {"sh", "-c", "kill -9 $$"}, nullptr, "uux was stopped by signal 9"},
        FAILURE_CASE{"not_found",
                     {"no-such-command-anywhere"},
                     nullptr,
                     "no-such-command-anywhere: No such file or directory"},
        FAILURE_CASE{"no_input",
                     {"true"},
                     "/no/such/input",
                     "true: cannot open /no/such/input: No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

bool process_has_ended(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    size_t name_end = line.rfind(')');
    char state = name_end + 2 < line.size() ? line[name_end + 2] : 'X';
    return state == 'Z' || state == 'X';
}

// A tied helper dies with the program that runs it: a killed karto's
// decompressor must not go on writing the work file of the next run.
TEST(Command, a_tied_helper_dies_with_the_program_that_runs_it) {
    TempDir dir;
    std::string pid_file = dir / "pid";
    pid_t program = ::fork();
    if (program == 0) {
        plat_run_tied({"sh", "-c", "echo $$ > \"$0\"; exec sleep 60", pid_file});
        _exit(0);
    }
    long helper = 0;
    for (int i = 0; i < 5000 && !helper; i++) {
        std::ifstream in(pid_file);
        if (!(in >> helper)) helper = 0;
        if (!helper) ::usleep(1000);
    }
    ASSERT_GT(helper, 0) << "the helper never started";
    ::kill(program, SIGKILL);
    int status = 0;
    ::waitpid(program, &status, 0);
    // the kernel kills the helper as its parent dies: it is gone, or a
    // zombie until its new parent reaps it
    bool gone = false;
    for (int i = 0; i < 10000 && !gone; i++) {
        gone = process_has_ended(helper);
        if (!gone) ::usleep(1000);
    }
    if (!gone) ::kill(static_cast<pid_t>(helper), SIGKILL);
    EXPECT_TRUE(gone) << "the helper outlived the program that ran it";
}

// A started helper works while the program goes on (karto decompresses
// the next batch while it files one): this one waits for a file that the
// program makes after starting it, and its exit status comes back.
TEST(Command, a_started_helper_works_while_the_program_goes_on) {
    TempDir dir;
    std::string go = dir / "go";
    int helper =
        plat_start_tied({"sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.01; done; exit 3", go});
    ASSERT_GT(helper, 0);
    std::ofstream(go) << "go\n";
    EXPECT_EQ(plat_wait_tied(helper), 3);
    EXPECT_EQ(plat_wait_tied(-1), -1);
}

TEST(Command, an_editor_line_splits_into_words) {
    using V = std::vector<std::string>;
    EXPECT_EQ(split_command_words("vi  reply.tmp"), (V{"vi", "reply.tmp"}));
    EXPECT_EQ(split_command_words("\"my editor\" -n\tpost.tmp"),
              (V{"my editor", "-n", "post.tmp"}));
    EXPECT_EQ(split_command_words("   "), V{});
}

} // namespace
