// A news directory loaded in this process, the in-memory console, and
// recording stand-ins for the editor, `mail` and `uux`, which are the only
// commands on PATH. The stand-ins keep what they were given in the folder
// bin(): "<command>.<n>.args" (the arguments, each ended by a zero byte),
// "mail.<n>.in" and "uux.<n>.in" (their standard input), "edit.<n>.seen"
// (the file as the editor found it). The editor replaces the file with
// "edit.body" when that exists, and deletes it when "edit.delete" exists.
// A stand-in fails (it writes "<command>.fail" to its standard error and
// exits 1) when that file exists. Every article and mail a test made is
// put through the header checker at its end.
#pragma once

#include "newsstore/newsstore.h"
#include "platform/console/console.h"
#include "reader/posting/posting.h"
#include "reader/viewer/viewer.h"
#include "tests/support/faults.h"
#include "tests/support/files.h"
#include "tests/support/header_check.h"
#include "tests/support/newsdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace wrenrd;

// An article built from its text as stored, as the viewer holds it.
class TestArticle {
  public:
    explicit TestArticle(const std::string& text)
        : article_(article_of_text(text.data(), text.size())) {}
    ~TestArticle() { free_article(article_); }
    TestArticle(const TestArticle&) = delete;
    TestArticle& operator=(const TestArticle&) = delete;
    ARTICLE* get() { return article_; }

  private:
    ARTICLE* article_;
};

// The article that replies and follow-ups answer.
inline const std::string ANSWERED = "Path: a!b\n"
                                    "From: Ann Author <ann@far.example.com>\n"
                                    "Message-ID: <42@far.example.com>\n"
                                    "Subject: wheels\n"
                                    "\n"
                                    "Round ones\n"
                                    "are best.\n";

inline std::vector<std::string> split_args(const std::string& recorded) {
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t end; (end = recorded.find('\0', start)) != std::string::npos; start = end + 1)
        args.push_back(recorded.substr(start, end - start));
    return args;
}

class ComposeTest : public ::testing::Test {
  protected:
    static constexpr const char* CLOCK = "735000000"; // Fri, 16 Apr 1993 22:40:00 GMT

    void SetUp() override {
        reset_store();
        news = std::make_unique<NewsDir>();
        make_dir(bin());
        make_dir(work());
        make_dir(news->root() + "/home");
        write_file(news->file("ng"), "comp.lang.c\ncomp.std.c\nsci.space\nalt.only.in.ng\n");
        write_stand_ins();
        news->export_env();
        ::setenv("WRENFELD_CLOCK", CLOCK, 1);
        saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", bin().c_str(), 1);
        saved_dir = std::filesystem::current_path();
        std::filesystem::current_path(work());
        load_stuff();
        load_active_file();
        copy_text(my_stuff.editor, (bin() + "/edit %s").c_str(), sizeof my_stuff.editor);
        con_open_memory();
        last_post_stamp = 0;
    }

    void TearDown() override {
        check_what_was_sent();
        for (ACTIVE* a = local_head; a; a = a->next) { // the read lists posts made
            xfree(a->read_list);
            a->read_list = nullptr;
        }
        std::filesystem::current_path(saved_dir);
        ::setenv("PATH", saved_path.c_str(), 1);
        set_faults(nullptr);
        reset_store();
    }

    std::string bin() const { return news->root() + "/bin"; }
    // The current directory while a test runs: the temporary files go here.
    std::string work() const { return news->root() + "/work"; }

    void set_body(const std::string& body) { write_file(bin() + "/edit.body", body); }
    std::string seen(int run) const {
        return read_file(bin() + "/edit." + std::to_string(run) + ".seen");
    }
    bool ran(const std::string& command, int n) const {
        return file_exists(bin() + "/" + command + "." + std::to_string(n) + ".args");
    }
    std::vector<std::string> args(const std::string& command, int n) const {
        return split_args(read_file(bin() + "/" + command + "." + std::to_string(n) + ".args"));
    }
    std::string recorded(const std::string& name) const { return read_file(bin() + "/" + name); }

    // The names of the files in the current directory.
    std::set<std::string> left_behind() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // What a stand-in writes to its standard error before it fails.
    void make_fail(const std::string& command, const std::string& said) {
        write_file(bin() + "/" + command + ".fail", said);
    }
    // The message a run of mail sent, with the header mail makes.
    std::string mail_sent(int n) const {
        return mail_message(args("mail", n), recorded("mail." + std::to_string(n) + ".in"));
    }
    // The articles of the post log, without the separators and marks.
    std::vector<std::string> logged_articles() const {
        std::vector<std::string> articles;
        const std::string separator = std::string(20, '\x01') + "\n";
        std::string log = read_file(news->file("post.log"));
        for (size_t at = log.find(separator); at != std::string::npos;) {
            size_t start = at + separator.size();
            at = log.find(separator, start);
            std::string entry = log.substr(start, at == std::string::npos ? at : at - start);
            if (entry.rfind("Not queued: ", 0) == 0) entry.erase(0, entry.find('\n') + 1);
            articles.push_back(entry);
        }
        return articles;
    }

    // The user's home directory (the Home setting).
    std::string home() const { return news->root() + "/home"; }
    // Whether the status line tells that what was kept in the file.
    void expect_kept(const std::string& what, const std::string& file) const {
        EXPECT_EQ(status_line().rfind(what + " is kept in ", 0), 0u) << status_line();
        EXPECT_TRUE(status_line().ends_with(file.substr(file.size() - 30))) << status_line();
    }

    std::string message_line() const { return trimmed(con_row_text(24)); }
    std::string status_line() const { return trimmed(con_row_text(25)); }
    static std::string trimmed(const std::string& row) {
        size_t first = row.find_first_not_of(' ');
        if (first == std::string::npos) return "";
        return row.substr(first, row.find_last_not_of(' ') - first + 1);
    }

    std::unique_ptr<NewsDir> news;

  private:
    // Every article queued or logged and every mail sent passes the header
    // checker.
    void check_what_was_sent() const {
        for (int n = 1; ran("uux", n); n++)
            EXPECT_EQ(
                header_faults(recorded("uux." + std::to_string(n) + ".in"), MESSAGE_KIND::NEWS), "")
                << "article " << n;
        if (file_exists(news->file("post.log"))) {
            for (const std::string& article : logged_articles())
                EXPECT_EQ(header_faults(article, MESSAGE_KIND::NEWS), "") << article;
        }
        for (int n = 1; ran("mail", n); n++)
            EXPECT_EQ(header_faults(mail_sent(n), MESSAGE_KIND::MAIL), "") << mail_sent(n);
    }
    void write_script(const std::string& name, const std::string& body) {
        std::string path = bin() + "/" + name;
        write_file(path, "#!/bin/sh\nPATH=/usr/bin:/bin\nd=$(dirname \"$0\")\n"
                         "n=$(($(cat \"$d/" +
                             name +
                             ".count\" 2>/dev/null || echo 0) + 1))\n"
                             "echo $n > \"$d/" +
                             name +
                             ".count\"\n"
                             "printf '%s\\0' \"$@\" > \"$d/" +
                             name + ".$n.args\"\n" + body + "if [ -f \"$d/" + name +
                             ".fail\" ]; then cat \"$d/" + name + ".fail\" >&2; exit 1; fi\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    void write_stand_ins() {
        write_script("edit", "cp \"$1\" \"$d/edit.$n.seen\"\n"
                             "if [ -f \"$d/edit.body\" ]; then cp \"$d/edit.body\" \"$1\"; fi\n"
                             "if [ -f \"$d/edit.delete\" ]; then rm -f \"$1\"; fi\n");
        write_script("mail", "cat > \"$d/mail.$n.in\"\n");
        write_script("uux", "cat > \"$d/uux.$n.in\"\n");
    }
    std::string saved_path;
    std::filesystem::path saved_dir;
};
