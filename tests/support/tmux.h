// A program run in a terminal for end-to-end tests: a detached session of
// a private tmux server, its screen read back as text.
#pragma once

#include <map>
#include <string>
#include <vector>

class TmuxTerminal {
  public:
    // Whether tmux is installed (tests skip without it).
    static bool available();

    // Runs argv in a terminal of cols x rows with the current environment
    // changed by env (an empty value removes a variable) and LANG=C.UTF-8.
    // The pane stays when the program ends, so its last screen and exit
    // status can be read (a line "[program ended with status N]" follows
    // what the program wrote).
    TmuxTerminal(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env, int cols = 80, int rows = 25);
    ~TmuxTerminal();
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    std::string screen() const;       // the rows, each ended by a line feed
    std::string with_history() const; // the rows that scrolled away, then the screen
    std::string row(int row) const;   // one row (from 1), blanks at its end removed
    // Waits (up to timeout_ms) until the screen shows text; false when it never did.
    bool wait_for(const std::string& text, int timeout_ms = 5000) const;
    bool wait_until_gone(const std::string& text, int timeout_ms = 5000) const;
    // Keys in tmux's names ("Escape", "Tab", "F1", "NPage", "Up", "c", ...).
    void keys(const std::vector<std::string>& names) const;
    void resize(int cols, int rows) const;
    // Waits for the program to end; its exit status, or -1 when it did not end.
    int wait_for_exit(int timeout_ms = 5000) const;

  private:
    std::string tmux(const std::vector<std::string>& args) const;
    std::string socket_;
    std::string socket_path_;
    std::string config_;
};
