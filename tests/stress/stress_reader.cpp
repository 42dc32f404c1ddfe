// A scripted reader for the stress test: the reader's own code on the
// in-memory console, going round the groups until a deadline while other
// programs write the newsbase. In each group it opens, it reads a few
// unread articles by the offsets of its threads (noting each article's
// number and Message-ID), and now and then it posts to its group through
// the posting dialog with scripted keys. At the end its read marks are
// written, as when the user leaves.
//
//   stress_reader LOG GROUP SECONDS
//
// LOG gets a line per article read ("read GROUP NUMBER MESSAGE-ID") and
// per post stored ("post GROUP SUBJECT").
#include "reader/posting/posting.h"
#include "reader/screens/screens.h"
#include "reader/screens/subject_table.h"
#include "reader/viewer/viewer.h"

#include "platform/console/console.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace wrenrd;

namespace {

FILE* ledger = nullptr;

void note(const std::string& line) {
    std::fputs((line + "\n").c_str(), ledger);
    std::fflush(ledger);
}

// The value of a header line of the article (from its bytes as stored);
// none when its head has no such line.
std::string header(const ARTICLE* article, const char* key) {
    std::string head(article->text, article->body_start);
    size_t n = std::strlen(key);
    for (size_t at = 0; at < head.size();) {
        size_t end = head.find('\n', at);
        if (end == std::string::npos) end = head.size();
        if (text_compare_nocase_n(head.c_str() + at, key, n) == 0) {
            std::string value = head.substr(at + n, end - at - n);
            value.erase(0, value.find_first_not_of(' '));
            return value;
        }
        at = end + 1;
    }
    return "none";
}

// Whether the article shown is the one of the thread: its subject as the
// thread list makes it of the index line (cut at its size).
bool of_the_thread(const ARTICLE* article, const THREAD* thread) {
    char subject[SUBJECT_SIZE];
    normalise_subject(subject, (" " + header(article, "Subject:") + "\n").c_str());
    std::string shown = subject, listed = thread->subject;
    for (std::string* s : {&shown, &listed}) s->erase(s->find_last_not_of(' ') + 1);
    size_t n = std::min(shown.size(), listed.size());
    return shown.compare(0, n, listed, 0, n) == 0 && (n == listed.size() || n >= 40);
}

// Reads up to three unread articles of the group; stops at a rewrite.
void visit(ACTIVE* group) {
    GROUP_IDENTITY opened = open_group_for_reading(group);
    if (group->lo_num >= group->hi_num) return;
    THREAD* first = load_group_threads(group, &opened);
    if (!first) return;
    note_open_group(group, opened);
    std::string text = group_text_path(group);
    int read = 0;
    for (THREAD* t = first; t && read < 3; t = t->next)
        for (ART_ENTRY* a = t->articles; a && read < 3; a = a->next) {
            if (article_is_read(group, a->art_num)) continue;
            usleep(3000); // as the user reads, the others go on
            ARTICLE* article = load_article(text.c_str(), a->offset);
            if (open_group_changed()) { // as read_thread asks
                if (article) free_article(article);
                read = 3;
                break;
            }
            if (!article) continue;
            std::string id = header(article, "Message-ID:");
            id = id.substr(0, id.find(' '));
            note((of_the_thread(article, t) ? "read " : "misread ") + std::string(group->group) +
                 " " + std::to_string(a->art_num) + " " + id);
            mark_article_read(group, a->art_num);
            free_article(article);
            read++;
        }
    forget_open_group();
    free_threads(first);
}

// A new article to the group through the dialog: "y" to the group, the
// subject, then "s" to send it (the editor changes nothing).
void post(const char* group, int n) {
    std::string subject = "stress post " + std::to_string(::getpid()) + "." + std::to_string(n);
    con_script_keys("y");
    con_script_line(subject);
    con_script_keys("s");
    char buffer[80] = "";
    post_article(nullptr, group, buffer, sizeof buffer);
    note("post " + std::string(group) + " " + subject);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    ledger = std::fopen(argv[1], "a");
    if (!ledger) return 2;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
    ACTIVE* head = start_reader();
    con_open_memory();
    keep_marks_on_fatal_stop();
    int visits = 0, posts = 0;
    while (std::chrono::steady_clock::now() < until) {
        refresh_active_numbers(); // as the group list does
        usleep(20000);            // as a user's keys would come
        for (ACTIVE* g = head; g && std::chrono::steady_clock::now() < until; g = g->next) {
            visit(g);
            if (++visits % 7 == 0) post(argv[2], ++posts);
        }
    }
    end_reader();
    std::fclose(ledger);
    return 0;
}
