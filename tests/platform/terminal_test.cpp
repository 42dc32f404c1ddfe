// The terminal backend in a real terminal: the terminal_child program in
// tmux, its screen read back as text.
#include "tests/support/tmux.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test starts its own child program through start() and talks to it by keys and screen text
// alone.
class Terminal : public ::testing::Test {
  protected:
    // A skip in SetUp keeps the test body from running, so term is not touched when there is no
    // tmux.
    void SetUp() override {
        if (!TmuxTerminal::available()) GTEST_SKIP() << "tmux is not installed";
    }
    // The defaults are the smallest size the screen accepts. A second call builds the new terminal
    // before the old one is destroyed, which the loop over terminal types relies on.
    void start(int cols = 80, int rows = 25, const std::map<std::string, std::string>& env = {}) {
        term = std::make_unique<TmuxTerminal>(std::vector<std::string>{TERMINAL_CHILD}, env, cols,
                                              rows);
    }
    std::unique_ptr<TmuxTerminal> term;
};

TEST_F(Terminal, draws_the_screen_with_its_glyphs_at_the_top_left) {
    // The terminal is larger than 80 x 25 on purpose: the text must stay in the top left corner
    // and row 26 must stay empty.
    start(100, 30);
    ASSERT_TRUE(term->wait_for("terminal child"));
    EXPECT_EQ(term->row(1), "terminal child");
    EXPECT_EQ(term->row(2),
              "glyphs: \u2191\u2193\u2192\u2190\u03b1 \u2500\u2502 \u00e4 \u4e2d\u6587| "
              "nai\u0308ve \ufffd|");
    EXPECT_EQ(term->row(25), "bottom row");
    EXPECT_EQ(term->row(26), "");
}

TEST_F(Terminal, keys_arrive_in_the_dos_form_and_escape_at_once) {
    start();
    ASSERT_TRUE(term->wait_for("keys:"));
    // "a" follows Escape directly, so the two must arrive as 27 and 97 and not be merged into one
    // key sequence. The codes are decimal: Up is 0 and 72, which is 0x48.
    term->keys({"Up", "F1", "NPage", "End", "Escape", "a", "Enter", "Tab"});
    EXPECT_TRUE(term->wait_for("keys: 0 72 0 59 0 81 0 79 27 97 13 9", 2000)) << term->screen();
}

// The terminal sends the same sequences whatever TERM the user has set
// (tmux: Home as ESC [ 1 ~, F1 as ESC O P), which the terminfo entries of
// xterm and the console name otherwise.
TEST_F(Terminal, the_extended_keys_arrive_whatever_the_terminal_type) {
    for (const char* type : {"xterm-256color", "screen-256color", "tmux-256color", "linux"}) {
        start(80, 25, {{"TERM", type}});
        ASSERT_TRUE(term->wait_for("keys:")) << type;
        term->keys(
            {"Home", "End", "PPage", "NPage", "Up", "Down", "Left", "Right", "F1", "F2", "Escape"});
        // Ten keys of two codes and the Escape make 58 characters with "keys:", so the key row
        // fits on one line of the 80 columns and can be matched as a whole.
        EXPECT_TRUE(
            term->wait_for("keys: 0 71 0 79 0 73 0 81 0 72 0 80 0 75 0 77 0 59 0 60 27", 2000))
            << type << "\n"
            << term->screen();
    }
}

TEST_F(Terminal, escape_alone_arrives_without_waiting_for_a_sequence) {
    start();
    ASSERT_TRUE(term->wait_for("keys:"));
    term->keys({"Escape"});
    // The short limit is what is tested here; a longer one would let a delayed 27 pass.
    EXPECT_TRUE(term->wait_for("keys: 27", 400))
        << term->screen(); // the curses default waits a second
}

TEST_F(Terminal, an_input_line_is_echoed_and_backspace_takes_back) {
    start();
    ASSERT_TRUE(term->wait_for("keys:"));
    // The "l" is used up as the command and is not part of the line. The backspace removes the "x"
    // from the buffer and from the screen, which the last check reads.
    term->keys({"l", "a", "b", "x", "BSpace", "c", "Enter"});
    EXPECT_TRUE(term->wait_for("got [abc]")) << term->screen();
    EXPECT_EQ(term->row(7), "line: abc");
}

TEST_F(Terminal, typed_characters_arrive_as_themselves_and_a_line_keeps_them_as_utf8) {
    start();
    ASSERT_TRUE(term->wait_for("keys:"));
    term->keys({"\u00fc", "\u4e2d"});
    // 252 is 0xFC and 20013 is 0x4E2D: one number for each character, not one for each UTF-8 byte.
    EXPECT_TRUE(term->wait_for("keys: 252 20013", 2000)) << term->screen();
    // The backspace must take back the last character whole, three bytes and two columns. With it
    // the line reaches 11 bytes, within the child's buffer of 16.
    term->keys({"l", "C", "a", "f", "\u00e9", "\u4e2d", "\u6587", "BSpace", "Enter"});
    EXPECT_TRUE(term->wait_for("got [Caf\u00e9\u4e2d]")) << term->screen();
    EXPECT_EQ(term->row(7), "line: Caf\u00e9\u4e2d");
}

TEST_F(Terminal, a_terminal_without_utf8_shows_ascii_stand_ins) {
    start(80, 25, {{"LANG", "C"}});
    ASSERT_TRUE(term->wait_for("terminal child"));
    // The combining mark of "naive" has no cell of its own and is dropped, while the control
    // character becomes "?".
    EXPECT_EQ(term->row(2), "glyphs: ^v><a -| a ? ? | naive ?|"); // a wide one takes its two cells
}

TEST_F(Terminal, an_outside_command_gets_the_terminal_and_the_screen_comes_back) {
    start();
    ASSERT_TRUE(term->wait_for("keys:"));
    term->keys({"r"});
    ASSERT_TRUE(term->wait_for("in the command")) << term->screen();
    EXPECT_TRUE(term->wait_until_gone("terminal child"));
    term->keys({"Enter"});
    // The child calls draw() once, before its key loop, so the text can return only if the console
    // layer keeps the screen and paints it again.
    ASSERT_TRUE(term->wait_for("terminal child")) << term->screen();
    EXPECT_EQ(term->row(25), "bottom row");
    // A further key shows that input works again after the command; 122 is "z".
    term->keys({"z"});
    EXPECT_TRUE(term->wait_for("keys: 122"));
}

TEST_F(Terminal, a_small_terminal_gets_a_notice_and_a_resize_redraws) {
    start(60, 20);
    ASSERT_TRUE(term->wait_for("The screen needs 80 x 25")) << term->screen();
    term->keys({"a"}); // not acted on while nothing can be seen
    term->resize(80, 25);
    ASSERT_TRUE(term->wait_for("terminal child")) << term->screen();
    EXPECT_EQ(term->row(25), "bottom row");
    term->keys({"b"});
    // Waiting for 98 first makes sure both keys have been dealt with before the screen is searched
    // for the 97 of "a".
    EXPECT_TRUE(term->wait_for("keys: 98"));
    EXPECT_EQ(term->screen().find("97"), std::string::npos);
}

TEST_F(Terminal, a_fatal_stop_restores_the_terminal_before_its_message) {
    start();
    ASSERT_TRUE(term->wait_for("keys:"));
    term->keys({"f"});
    // The status is the first argument the child gives to fatal_exit. The output is read after the
    // exit, when the message has been written.
    EXPECT_EQ(term->wait_for_exit(), 3);
    std::string output = term->with_history();
    EXPECT_NE(output.find("fatal stop, message after the terminal came back"), std::string::npos)
        << output;
    // The drawn screen must leave nothing behind in the terminal the user returns to.
    EXPECT_EQ(output.find("terminal child"), std::string::npos) << output;
}

TEST_F(Terminal, a_terminal_that_cannot_place_the_cursor_is_refused_with_a_message) {
    start(80, 25, {{"TERM", "dumb"}});
    // The child's main returns 0, so status 1 has to come from opening the terminal, before
    // anything is drawn.
    EXPECT_EQ(term->wait_for_exit(), 1) << term->screen();
    std::string output = term->with_history();
    EXPECT_NE(output.find("console: the terminal type 'dumb' cannot place the cursor"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("bottom row"), std::string::npos) << output;
}

TEST_F(Terminal, closing_gives_the_terminal_back) {
    start();
    ASSERT_TRUE(term->wait_for("keys:"));
    term->keys({"q"});
    EXPECT_EQ(term->wait_for_exit(), 0);
    std::string output = term->with_history();
    // The child prints this line after con_close, so it shows that plain output reaches the
    // terminal again.
    EXPECT_NE(output.find("terminal closed"), std::string::npos) << output;
    EXPECT_EQ(output.find("terminal child"), std::string::npos) << output;
}

} // namespace
