// A loaded reader on a temporary news directory, on the in-memory console:
// groups with articles in their text and index files, the user's read-list
// file, and the start-up of wrenrd (settings, active file, read list,
// history). Keys are scripted; the screen is read cell by cell.
//
//   open_reader({{"comp.lang.c", "complang", 120, 120}, {"junk", "junk"}},
//               {{"comp.lang.c", {{"Dogs"}, {"Re: Dogs"}}}});   // articles 121, 122
//   keys("\t" + ext(SCAN_PGDN) + "\x1b");
//   select_group(head, nullptr);
//   EXPECT_EQ(text_at(7, 4, 5), "   0.");
#pragma once

#include "newsstore/newsstore.h"
#include "reader/screens/screens.h"

#include "platform/console/console.h"
#include "platform/fatal.h"
#include "tests/support/faults.h"
#include "tests/support/files.h"
#include "tests/support/newsdir.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace wrenrd;

struct TEST_ARTICLE {
    std::string subject;
    std::string body = "A line of text.\n";
    std::string from = "Fred Q Public <fred@wren.example.org>";
    std::string message_id; // "<NUMBER.GROUP@wren.example.org>" when empty
};

class ReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_store();
        set_faults(nullptr);
        con_open_memory();
    }

    void TearDown() override {
        forget_marks_on_fatal_stop();
        for (ACTIVE* a = local_head; a; a = a->next) {
            xfree(a->read_list);
            a->read_list = nullptr;
        }
        reset_store();
        set_faults(nullptr);
    }

    // Makes the news directory: each group of articles gets them numbered
    // from its lo + 1 on (its hi follows), and the user's read-list file is
    // written when read_list is not empty. load_reader() then starts the
    // reader on it; open_reader does both.
    void make_news(std::vector<GROUP_SPEC> groups,
                   const std::map<std::string, std::vector<TEST_ARTICLE>>& articles = {},
                   const std::string& read_list = "") {
        for (GROUP_SPEC& g : groups)
            if (auto it = articles.find(g.name); it != articles.end())
                g.hi = g.lo + static_cast<int32_t>(it->second.size());
        news = std::make_unique<NewsDir>(groups);
        for (const GROUP_SPEC& g : groups)
            if (auto it = articles.find(g.name); it != articles.end())
                store_articles(g, it->second);
        if (!read_list.empty()) write_file(read_list_path(), read_list);
    }

    void load_reader() {
        news->export_env();
        ::testing::internal::CaptureStdout(); // the "loading ..." line
        head = start_reader();
        ::testing::internal::GetCapturedStdout();
    }

    void open_reader(std::vector<GROUP_SPEC> groups = standard_groups(),
                     const std::map<std::string, std::vector<TEST_ARTICLE>>& articles = {},
                     const std::string& read_list = "") {
        make_news(std::move(groups), articles, read_list);
        load_reader();
    }

    ACTIVE* group(const std::string& name) const {
        for (ACTIVE* a = head; a; a = a->next)
            if (name == a->group) return a;
        ADD_FAILURE() << "no group " << name;
        return nullptr;
    }

    static void keys(const std::string& k) { con_script_keys(k); }
    static std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

    static std::string row(int r) { return con_row_text(r); }
    static std::string text_at(int col, int row, size_t length) {
        return con_row_text(row).substr(static_cast<size_t>(col - 1), length);
    }
    // A row as written: blanks at its end removed.
    static std::string trimmed(int r) {
        std::string text = con_row_text(r);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    std::string read_list_path() const { return news->file("fred.nrc"); }
    std::string read_list_file() const {
        return file_exists(read_list_path()) ? read_file(read_list_path()) : "";
    }

    std::unique_ptr<NewsDir> news;
    ACTIVE* head = nullptr;

  private:
    // The text file holds each article and "\n@@@@END\n"; the index a line
    // per article with its offset, number and subject.
    void store_articles(const GROUP_SPEC& g, const std::vector<TEST_ARTICLE>& list) const {
        std::string text, index;
        int32_t number = g.lo;
        for (const TEST_ARTICLE& a : list) {
            number++;
            std::string id = a.message_id.empty() ? "<" + std::to_string(number) + "." + g.name +
                                                        "@wren.example.org>"
                                                  : a.message_id;
            int32_t offset = static_cast<int32_t>(text.size());
            text += "Path: wrenhost!uunet!fred\nFrom: " + a.from + "\nNewsgroups: " + g.name +
                    "\nSubject: " + a.subject + "\nMessage-ID: " + id + "\n\n" + a.body +
                    ARTICLE_END;
            char line[INDEX_LINE_MAX + 1];
            format_index_line(line, offset, number, 725000000, (" " + a.subject + "\n").c_str());
            index += line;
        }
        write_file(news->text(g.file), text);
        write_file(news->index(g.file), index);
    }
};

// The screen as the death-test child saw it when its scripted keys ran
// out, written to standard error by a fatal hook: each row between "|".
inline void write_screen_to_stderr() {
    for (int r = 1; r <= CON_ROWS; r++) std::fprintf(stderr, "|%s|\n", con_row_text(r).c_str());
}

// Runs statement until the scripted keys run out and matches regex against
// the screen at that moment (rows between "|", see above): how a test sees
// a screen that its caller replaces before returning (a help page, say).
#define EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(statement, regex)                                          \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            forget_marks_on_fatal_stop();                                                          \
            at_fatal(write_screen_to_stderr);                                                      \
            statement;                                                                             \
        },                                                                                         \
        ::testing::ExitedWithCode(99), regex)
