// wrenrd on a real terminal (tmux): a post from the thread list is stored,
// queued and counted on the group list at once.
#include "tests/support/files.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

namespace {

std::string find_on_path(const std::string& name) {
    std::stringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && std::filesystem::exists(dir + "/" + name)) return dir + "/" + name;
    return "";
}

// One tmux server of its own, with one 80 x 25 window running a command.
class Tmux {
  public:
    Tmux(const std::string& socket, const std::map<std::string, std::string>& env)
        : tmux_(find_on_path("tmux")), socket_(socket), env_(env) {}
    ~Tmux() { run({"kill-server"}); }

    bool start(const std::string& dir, const std::string& command) {
        return run({"new-session", "-d", "-s", "t", "-x", "80", "-y", "25", "-c", dir, command})
                   .code == 0;
    }
    void keys(const std::vector<std::string>& names) {
        std::vector<std::string> args{"send-keys", "-t", "t"};
        args.insert(args.end(), names.begin(), names.end());
        run(args);
    }
    void type(const std::string& text) { run({"send-keys", "-t", "t", "-l", text}); }
    std::string screen() { return run({"capture-pane", "-p", "-t", "t"}).out; }
    bool running() { return run({"has-session", "-t", "t"}).code == 0; }

    // Waits until the screen shows text; false after some seconds without.
    bool wait_for(const std::string& text) {
        for (int i = 0; i < 100; i++) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool wait_for_end() {
        for (int i = 0; i < 100 && running(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return !running();
    }

  private:
    RUN_RESULT run(std::vector<std::string> args) {
        args.insert(args.begin(), {"-L", socket_, "-f", "/dev/null"});
        return run_program(tmux_, args, env_);
    }
    std::string tmux_, socket_;
    std::map<std::string, std::string> env_;
};

std::string entry(const std::string& from, const std::string& subject, const std::string& body) {
    return "From: " + from + "\nSubject: " + subject + "\n\n" + body + "\n@@@@END\n";
}

std::string index_line(size_t offset, int number, const std::string& subject) {
    char line[256];
    std::snprintf(line, sizeof line, "%08zu %08d %09d  %s\n", offset, number, 700000000,
                  subject.c_str());
    return line;
}

// The group list row of a group, trimmed at its end.
std::string group_row(const std::string& screen, const std::string& group) {
    std::stringstream rows(screen);
    for (std::string row; std::getline(rows, row);)
        if (row.find(" " + group + " ") != std::string::npos)
            return row.substr(0, row.find_last_not_of(' ') + 1);
    return "";
}

TEST(PostOnTerminal, a_post_from_the_thread_list_is_counted_on_the_group_list) {
    if (find_on_path("tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    if (!file_exists(bin_path("wrenrd"))) GTEST_SKIP() << "wrenrd is not built yet";
    NewsDir news({{"comp.lang.c", "complang", 0, 2}, {"sci.space", "scispace"}, {"junk", "junk"}});
    const std::string first = entry("ann@far.example.com", "wheels", "Round ones.\n");
    const std::string second = entry("bob@far.example.com", "Re: wheels", "Square ones.\n");
    write_file(news.text("complang"), first + second);
    write_file(news.index("complang"),
               index_line(0, 1, "wheels") + index_line(first.size(), 2, "Re: wheels"));
    write_file(news.file("ng"), "comp.lang.c\nsci.space\n");
    std::string bin = news.root() + "/bin", work = news.root() + "/work";
    make_dir(bin);
    make_dir(work);
    write_file(bin + "/edit", "#!/bin/sh\nprintf 'Posted from tmux.\\n' > \"$1\"\n");
    write_file(bin + "/uucp", "#!/bin/sh\nd=$(dirname \"$0\")\nn=$(ls \"$d\" | grep -c '^job')\n"
                              "cp \"$2\" \"$d/job$n\"\necho \"$3\" >> \"$d/jobs\"\n");
    for (const char* script : {"/edit", "/uucp"})
        std::filesystem::permissions(bin + script, std::filesystem::perms::owner_all);
    std::string rc = read_file(news.personal_rc());
    rc.replace(rc.find("Editor=true %s"), 14, "Editor=" + bin + "/edit %s");
    write_file(news.personal_rc(), rc);

    auto env = news.env();
    env["WRENFELD_CLOCK"] = "735000000";
    env["PATH"] = bin + ":/usr/bin:/bin";
    env["TERM"] = "screen";
    Tmux tmux(std::filesystem::path(news.root()).filename().string(), env);
    ASSERT_TRUE(tmux.start(work, bin_path("wrenrd")));
    ASSERT_TRUE(tmux.wait_for("Select Newsgroup")) << tmux.screen();
    EXPECT_TRUE(
        std::regex_search(group_row(tmux.screen(), "comp.lang.c"), std::regex(" 2 \\(2\\)$")));

    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for("Select Thread")) << tmux.screen();
    tmux.keys({"p"});
    ASSERT_TRUE(tmux.wait_for("post to *this* group (y/n)?")) << tmux.screen();
    tmux.keys({"y"});
    ASSERT_TRUE(tmux.wait_for("Subject?")) << tmux.screen();
    tmux.type("tmux post");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for("(S)end, (A)bort, or (E)dit again?")) << tmux.screen();
    tmux.keys({"s"});
    ASSERT_TRUE(tmux.wait_for("Select Thread")) << tmux.screen();
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for("Select Newsgroup")) << tmux.screen();
    EXPECT_TRUE(
        std::regex_search(group_row(tmux.screen(), "comp.lang.c"), std::regex(" 3 \\(3\\)$")))
        << tmux.screen();
    tmux.keys({"Escape"});
    EXPECT_TRUE(tmux.wait_for_end());

    const size_t offset = first.size() + second.size();
    char post_line[64];
    std::snprintf(post_line, sizeof post_line, "%08zu 00000003 735000000 tmux post\n", offset);
    EXPECT_EQ(read_file(news.index("complang")),
              index_line(0, 1, "wheels") + index_line(first.size(), 2, "Re: wheels") + post_line);
    std::string text = read_file(news.text("complang"));
    EXPECT_NE(text.find("Subject: tmux post\n"), std::string::npos);
    EXPECT_NE(text.find("\n\nPosted from tmux.\n\n@@@@END\n"), std::string::npos);
    EXPECT_EQ(read_file(bin + "/jobs"), "uunet!D.wrenhost0000\nuunet!X.wrenhost0000\n");
    EXPECT_EQ(read_file(bin + "/job0"), text.substr(offset, text.size() - offset - 9));
    EXPECT_NE(read_file(news.file("post.log")).find("Posted from tmux."), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(work));
}

} // namespace
