/*
 * Checks single-key reading from a pipe and from a pseudo-terminal. StdinFrom puts the chosen
 * descriptor in place of standard input while plat_read_key runs. In the terminal test a second
 * thread plays the typist on the master side and watches the echo flag to learn when a read is
 * waiting.
 */
#include "platform/raw_key.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Puts fd in the place of standard input for the life of the object.
class StdinFrom {
  public:
    // The copy is made before dup2 replaces standard input, or there would be nothing to restore.
    explicit StdinFrom(int fd) : saved_(::dup(STDIN_FILENO)) { ::dup2(fd, STDIN_FILENO); }
    ~StdinFrom() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }

  private:
    int saved_;
};

// The mode belongs to the terminal and not to a descriptor, so opening it anew by name shows the
// current state.
bool echo_is_on(const char* tty) {
    int fd = ::open(tty, O_RDWR | O_NOCTTY);
    termios mode{};
    ::tcgetattr(fd, &mode);
    ::close(fd);
    return (mode.c_lflag & ECHO) != 0;
}

// Reads without blocking, so it returns when nothing is left instead of waiting for more.
std::string drain(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string got;
    char buf[64];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    return got;
}

TEST(RawKey, reads_standard_input_byte_by_byte_when_it_is_not_a_terminal) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    ASSERT_EQ(::write(p[1], "yQ\n", 3), 3);
    ::close(p[1]);
    StdinFrom in(p[0]);
    EXPECT_EQ(plat_read_key(), 'y');
    EXPECT_EQ(plat_read_key(), 'Q');
    EXPECT_EQ(plat_read_key(), '\n');
    // The writing end is closed, so the read meets the end of input and does not wait.
    EXPECT_EQ(plat_read_key(), -1);
    ::close(p[0]);
}

TEST(RawKey, a_terminal_key_is_taken_without_echo_or_line_end_and_the_mode_comes_back) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::string tty = ::ptsname(master);
    int slave = ::open(tty.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{};
    ::tcgetattr(slave, &before);
    ASSERT_TRUE(before.c_lflag & ECHO);

    // Types once the terminal has left its line mode: an arrow key, then "y".
    std::thread typist([&] {
        // Gives up after about a second (500 waits of 2 ms), so a read that never starts cannot
        // hang this loop.
        for (int i = 0; i < 500 && echo_is_on(tty.c_str()); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(::write(master, "\x1b[A", 3), 3);
        // Leaves time for the first read to finish and restore the mode; the loop below then waits
        // for the second read to switch echo off again.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int i = 0; i < 500 && echo_is_on(tty.c_str()); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(::write(master, "y", 1), 1);
    });
    int first, second;
    {
        StdinFrom in(slave);
        first = plat_read_key();
        second = plat_read_key();
    }
    typist.join();
    // The three bytes of the arrow key count as one key, 27; its "[A" must not turn up as the
    // second.
    EXPECT_EQ(first, 27);
    EXPECT_EQ(second, 'y');
    termios after{};
    ::tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    // Echoed keys would come back on the master side, so nothing there means nothing was echoed.
    EXPECT_EQ(drain(master), "");
    ::close(slave);
    ::close(master);
}

} // namespace
