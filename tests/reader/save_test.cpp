/*
 * Saves and extracts articles, both from the thread list and from inside the viewer, and compares
 * the resulting files byte for byte with the stored texts. The main fixture keeps one thread of
 * three articles loaded; its helpers script the file name and the answer keys on the console and
 * then call save_thread or view_article, which take them from there. Failures are brought about by
 * real obstacles, such as a directory in place of a file, or by injected faults. A last test
 * stores an article in mixed encodings and expects it back unchanged.
 */
#include "group_fixture.h"
#include "reader/screens/screens.h"
#include "reader/viewer/viewer.h"
#include "tests/support/faults.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace wrenrd;

namespace {

class Saving : public ReaderGroupTest {
  protected:
    void SetUp() override {
        ReaderGroupTest::SetUp();
        texts = {article_text("Dogs", "Woof.\n"),
                 article_text("Re: Dogs", "Long " + long_line + "\n"),
                 article_text("Re: Dogs", "\tTabbed.\n")};
        open_groups({{"comp.lang.c", "complang", 0, texts}});
        g = group("comp.lang.c");
        first = load_threads(g);
    }
    void TearDown() override {
        // Faults are lifted first, so that neither the clean-up nor the next test runs into them.
        set_faults(nullptr);
        free_threads(first);
        ReaderGroupTest::TearDown();
    }
    std::string extract_file() { return news->root() + "/extract.nws"; }
    std::string saved() { return news->root() + "/saved.txt"; }
    // The article's bytes as stored, the empty line karto adds included.
    std::string as_saved(size_t i) { return texts[i] + "\n"; }
    void save(const std::string& name, const std::string& keys = "") {
        // Name and keys are scripted beforehand because save_thread asks for them while it runs.
        // With no keys given, a question or an error message finds the script empty.
        con_script_line(name);
        con_script_keys(keys);
        save_thread(g, first);
    }
    void extract() {
        // The mode is global and is set back at once, or a later save() in the same test would
        // extract too.
        extract_mode = 1;
        save_thread(g, first);
        extract_mode = 0;
    }
    int16_t view_first(const std::string& keys) {
        // The viewer gets an article loaded apart from the thread list, so it is freed here and
        // not with the threads.
        ARTICLE* a = load_article(text_path(g->group).c_str(), first->articles->offset);
        con_script_keys(keys);
        int16_t code = view_article(g, a, first, 1, first->count);
        free_article(a);
        return code;
    }

    std::string long_line = std::string(100, 'L');
    std::vector<std::string> texts;
    ACTIVE* g = nullptr;
    THREAD* first = nullptr;
};

TEST_F(Saving, extracting_a_thread_makes_one_record_per_article) {
    extract();
    std::string sep = ENTRY_SEPARATOR;
    EXPECT_EQ(sep, std::string(20, '\x01') + "\n");
    EXPECT_EQ(read_file(extract_file()),
              sep + as_saved(0) + "\n" + sep + as_saved(1) + "\n" + sep + as_saved(2) + "\n");
    extract();
    // The second extraction appends to the first, hence the factor 2. The 3 counts the newline
    // that follows each article as a blank line.
    EXPECT_EQ(read_file(extract_file()).size(), 2 * (3 * sep.size() + as_saved(0).size() +
                                                     as_saved(1).size() + as_saved(2).size() + 3));
}

TEST_F(Saving, a_wrapped_line_comes_out_as_one_line) {
    save(saved());
    // With "Long " in front the line has 105 characters and needs two rows on the screen, but the
    // file must not show that break.
    EXPECT_NE(read_file(saved()).find("Long " + long_line + "\n"), std::string::npos);
}

TEST_F(Saving, saving_a_thread_to_a_new_file_writes_no_separators) {
    save(saved());
    EXPECT_EQ(read_file(saved()), as_saved(0) + "\n" + as_saved(1) + "\n" + as_saved(2) + "\n");
    // The prompt for the file name is wiped from the message line afterwards.
    EXPECT_EQ(at(1, 24), "");
}

TEST_F(Saving, an_existing_file_is_appended_to_only_on_a_lower_case_y) {
    write_file(saved(), "old\n");
    // Neither a capital Y nor ESC nor an arrow key counts as consent, and with the n at the end
    // the file stays as it was.
    save(saved(), "Y\x1b" + ext(SCAN_DOWN) + "n");
    EXPECT_EQ(read_file(saved()), "old\n");
    save(saved(), "y");
    EXPECT_EQ(read_file(saved()),
              "old\n" + as_saved(0) + "\n" + as_saved(1) + "\n" + as_saved(2) + "\n");
}

TEST_F(Saving, the_append_question_is_asked_on_the_message_line) {
    write_file(saved(), "old\n");
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(save(saved()), "\\| +File exists - append\\(y/n\\)\\? ");
}

TEST_F(Saving, a_file_that_cannot_be_created_is_told_and_waits_for_a_key) {
    std::string name = news->root() + "/no/such/dir/file";
    save(name, "x");
    EXPECT_FALSE(file_exists(name));
    // Without a key this time, the script runs out while the message is still waiting on the
    // screen.
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(
        save(name),
        "\\| +\\*\\*\\* Cannot open file for output - press a key to continue \\*\\*\\*");
}

TEST_F(Saving, a_file_that_cannot_be_appended_to_says_so_in_each_operations_words) {
    make_dir(news->root() + "/adir");
    // A directory exists under that name, so the append question comes first and takes the y; only
    // then does opening it fail.
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(save(news->root() + "/adir", "y"),
                                    "Cannot open file for appending - please any key to continue");
    con_script_line(news->root() + "/adir");
    // In the viewer s starts the save and y answers the same question, but the message has its own
    // wording.
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(view_first("sy"),
                                    "Cannot open file for appending - press any key to continue");
}

TEST_F(Saving, a_failed_write_is_told_instead_of_passing_for_a_save) {
    // The fault lets only 10 bytes reach saved.txt.
    set_faults("short=saved.txt@10");
    EXPECT_SCREEN_WHEN_KEYS_RUN_OUT(
        save(saved()), "\\| +\\*\\*\\* Cannot write file - press any key to continue \\*\\*\\*");
    // The failed try leaves a file behind. With it in place the x would meet the append question
    // and not the error message.
    std::remove(saved().c_str());
    save(saved(), "x");
    EXPECT_EQ(read_file(saved()).size(), 10u);
    EXPECT_EQ(at(1, 24), "");
}

TEST_F(Saving, articles_whose_text_cannot_be_read_are_left_out) {
    std::remove(news->text("complang").c_str());
    extract();
    // The separator is left out together with the text, so no empty record appears.
    EXPECT_EQ(read_file(extract_file()), "");
}

TEST_F(Saving, the_viewer_extracts_one_record_without_a_blank_line) {
    write_file(extract_file(), "before\n");
    EXPECT_EQ(view_first("w\x1b"), VIEW_ESC);
    // The record ends with the article itself; save_thread in extract mode would add one more
    // newline.
    EXPECT_EQ(read_file(extract_file()), "before\n" + std::string(ENTRY_SEPARATOR) + as_saved(0));
    EXPECT_EQ(article_extract_mode, 0);
}

TEST_F(Saving, the_viewer_saves_the_article_as_it_holds_it) {
    con_script_line(saved());
    // The x key turns the body by ROT13, "Woof." into "Jbbs.", and s then saves the article in
    // that state. The header is not turned.
    view_first("xs\x1b");
    std::string decoded = as_saved(0);
    decoded.replace(decoded.find("Woof."), 5, "Jbbs.");
    EXPECT_EQ(read_file(saved()), decoded);
}

TEST_F(Saving, a_typed_file_name_keeps_its_characters) {
    std::string name = news->root() + "/Grüße 中文.txt";
    save(name);
    EXPECT_EQ(read_file(name), as_saved(0) + "\n" + as_saved(1) + "\n" + as_saved(2) + "\n");
}

TEST_F(Saving, the_file_name_is_read_behind_the_prompt) {
    con_script_line("typed.txt");
    std::string cwd = news->root();
    std::filesystem::path here = std::filesystem::current_path();
    // A relative name is taken from the current directory, so the process moves to where the
    // clean-up will remove the file.
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    save_thread(g, first);
    std::filesystem::current_path(here); // the news directory goes with the fixture
    EXPECT_TRUE(file_exists(cwd + "/typed.txt"));
}

// Saving writes what is stored, whatever the screen made of it.
class SavingAsStored : public ReaderGroupTest {};

TEST_F(SavingAsStored, an_article_is_saved_with_its_bytes_as_stored) {
    // Holds what a display would change: an encoded name, CRLF line ends, a quoted-printable =E9,
    // a raw byte, a tab and a line too long for one row.
    std::string text = "From: =?UTF-8?Q?J=C3=BCrgen?= <j@x>\r\nSubject: s\r\n"
                       "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                       "caf=E9 \xe9\t" +
                       std::string(100, 'w') + "\r\n";
    open_groups({{"comp.lang.c", "complang", 0, {text}}});
    ACTIVE* g = group("comp.lang.c");
    THREAD* first = load_threads(g);
    ARTICLE* a = load_article(text_path(g->group).c_str(), first->articles->offset);
    std::string saved = news->root() + "/saved.txt";
    con_script_line(saved);
    con_script_keys("s\x1b");
    view_article(g, a, first, 1, 1);
    free_article(a);
    free_threads(first);
    EXPECT_EQ(read_file(saved), text + "\n");
}

} // namespace
