// Every program at once: karto on a stream of batches (and a second karto
// over and over, as cron starts one while another files), expire, grpheal
// and two scripted readers that read and post run together on one newsbase
// for a while ($WRENFELD_STRESS_SECONDS, 20 by default). Then the ledger
// is checked: every article of the stream is in each of its groups once,
// in the order it came, but for those expire removed from the front of a
// group (never one that came after the last expire began); every post is
// in its group once; every article a reader read was the one its number
// names, and is marked read in that reader's read list.
#include "newsstore/newsstore.h"
#include "tests/support/files.h"
#include "tests/support/newsdir.h"
#include "tests/support/run.h"
#include "tests/support/store_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t START = 700000000;
constexpr int32_t DAY = 86400;
constexpr int ARTICLES_PER_BATCH = 30;

// A group for each demo folder, and "junk".
std::vector<GROUP_SPEC> stress_groups() {
    std::set<std::string> folders; // in name order
    for (const auto& e : std::filesystem::directory_iterator(WRENFELD_ARTICLES))
        folders.insert(e.path().filename().string());
    std::vector<GROUP_SPEC> groups;
    for (const std::string& name : folders)
        groups.push_back({name, "g" + std::to_string(groups.size())});
    groups.push_back({"junk", "junk"});
    return groups;
}

int stress_seconds() {
    const char* s = std::getenv("WRENFELD_STRESS_SECONDS");
    return s && std::atoi(s) > 0 ? std::atoi(s) : 20;
}

// The texts of the demo articles, in the order of their paths.
std::vector<std::string> demo_articles() {
    std::set<std::filesystem::path> paths;
    for (const auto& e : std::filesystem::recursive_directory_iterator(WRENFELD_ARTICLES))
        if (e.is_regular_file()) paths.insert(e.path());
    std::vector<std::string> texts;
    for (const std::filesystem::path& p : paths) texts.push_back(read_file(p.string()));
    return texts;
}

// An article with its Message-ID replaced by a new one.
std::string with_id(const std::string& article, const std::string& id) {
    std::string out;
    std::istringstream in(article);
    bool header = true, done = false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) header = false;
        if (header && !done && text_compare_nocase_n(line.c_str(), "Message-ID:", 11) == 0) {
            line = "Message-ID: " + id;
            done = true;
        }
        out += line + "\n";
    }
    return out;
}

class Stress : public ::testing::Test {
  protected:
    Stress() : news(stress_groups()) {
        for (const GROUP_SPEC& g : stress_groups()) known.insert(g.name);
        make_dir(news.root() + "/bin");
        make_dir(news.root() + "/home");
        write_file(news.file("ng"), "comp.graphics\nsci.space\n"); // where posts may go
        std::string uux = news.root() + "/bin/uux"; // takes the post to the neighbour
        write_file(uux, "#!/bin/sh\ncat > /dev/null\nexit 0\n");
        std::filesystem::permissions(uux, std::filesystem::perms::owner_all);
    }

    // The groups of the active file an article goes to, or "junk".
    std::vector<std::string> groups_of(const std::string& article) const {
        std::vector<std::string> names;
        std::istringstream in(header_value(article, "Newsgroups:"));
        for (std::string name; std::getline(in, name, ',');) {
            name.erase(0, name.find_first_not_of(' '));
            name.erase(name.find_last_not_of(' ') + 1);
            if (known.count(name) && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
        if (names.empty()) names.push_back("junk");
        return names;
    }

    // Batch k of the stream into the incoming directory; its articles go
    // to the ledger.
    void put_batch(int k, const std::vector<std::string>& demo) {
        std::string rnews;
        for (int i = 0; i < ARTICLES_PER_BATCH; i++) {
            std::string id = "<s" + std::to_string(k) + "." + std::to_string(i) + "@stress>";
            std::string a =
                with_id(demo[static_cast<size_t>(k * ARTICLES_PER_BATCH + i) % demo.size()], id);
            rnews += "#! rnews " + std::to_string(a.size()) + "\n" + a;
            for (const std::string& g : groups_of(a)) arrivals[g].push_back({id, k});
        }
        RUN_RESULT packed = run_program("/usr/bin/gzip", {"-c", "-n"}, {}, rnews);
        char name[32];
        std::snprintf(name, sizeof name, "/s%05d", k);
        // whole under its name at once, as rnews brings it: the second karto
        // may list the directory at any moment
        std::string writing = news.incoming() + "/.writing";
        write_file(writing, packed.out);
        std::filesystem::rename(writing, news.incoming() + name);
    }

    std::map<std::string, std::string> env(int32_t clock) const {
        auto e = run_env(news, clock);
        e["PATH"] = news.root() + "/bin:" + e["PATH"];
        return e;
    }

    std::map<std::string, std::string> reader_env(int n) const {
        std::string rc = news.root() + "/reader" + std::to_string(n) + ".rc";
        std::string personal = read_file(news.personal_rc());
        personal.replace(personal.find("mailbox=fred"), 12, "mailbox=reader" + std::to_string(n));
        write_file(rc, personal);
        auto e = env(START + 3650 * DAY + n * 100000); // posts young until grpheal restamps them
        e["WRENRDRC"] = e["UUPCUSRRC"] = rc;
        return e;
    }

    // karto on a stream of batches, a second karto, expire, grpheal and the
    // two readers, all at once for the seconds given; every program must
    // end well.
    void run_all_at_once(int seconds) {
        std::vector<std::string> demo = demo_articles();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        auto running = [&] { return std::chrono::steady_clock::now() < until; };
        std::vector<std::unique_ptr<RUNNING>> readers;
        for (int n : {1, 2}) readers.push_back(start_reader(n, seconds));
        std::thread feeder([&] {
            for (int k = 0; running(); k++) {
                put_batch(k, demo);
                check_run("karto", run_program("karto", {}, env(clock), "", news.root()));
                batches = k + 1;
                clock += DAY;
            }
        });
        std::thread cron([&] {
            while (running()) {
                check_run("a second karto", run_program("karto", {}, env(clock), "", news.root()));
                crons++;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        std::thread expirer([&] {
            while (running()) {
                expire_began_at_batch = batches.load();
                check_run("expire",
                          run_program("expire", {"14"}, env(clock), std::string(40, 'y')));
                expires++;
            }
        });
        std::thread healer([&] {
            std::vector<GROUP_SPEC> groups = stress_groups();
            for (size_t k = 0; running(); k++) {
                const std::string& group = groups[k % groups.size()].name;
                check_run("grpheal", run_program("grpheal", {group}, env(clock)));
                heals++;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        for (std::thread* t : {&feeder, &cron, &expirer, &healer}) t->join();
        for (auto& reader : readers) check_run("a reader", reader->finish());
        std::printf("%d batches of %d articles, %d runs of a second karto, %d of expire, %d of "
                    "grpheal\n",
                    batches.load(), ARTICLES_PER_BATCH, crons.load(), expires.load(), heals.load());
    }

    std::unique_ptr<RUNNING> start_reader(int n, int seconds) {
        std::string home = news.root() + "/home" + std::to_string(n); // its work files
        make_dir(home);
        std::string log = news.root() + "/reader" + std::to_string(n) + ".log";
        std::string group = n == 1 ? "comp.graphics" : "sci.space";
        return std::make_unique<RUNNING>(
            std::string(STRESS_READER),
            std::vector<std::string>{log, group, std::to_string(seconds)}, reader_env(n), home);
    }

    void check_run(const std::string& what, const RUN_RESULT& r) {
        if (r.code == 0) return;
        std::lock_guard<std::mutex> guard(failed);
        ADD_FAILURE() << what << " ended with " << r.code << ": " << r.out << r.err;
    }

    // What is left of each group of the stream is what came, less a front
    // that expire removed, of which no article younger than the last
    // expire's start is part.
    void check_stream() {
        size_t removed = 0;
        for (const auto& [group, came] : arrivals) {
            std::vector<std::string> present;
            for (const STORED_ARTICLE& a : stored[group])
                if (a.message_id.find("@stress>") != std::string::npos)
                    present.push_back(a.message_id);
            size_t gone = came.size() - std::min(came.size(), present.size());
            removed += gone;
            std::vector<std::string> rest;
            for (size_t i = gone; i < came.size(); i++) rest.push_back(came[i].id);
            EXPECT_EQ(present, rest) << group << ": not what came, less a front";
            if (gone > 0) {
                EXPECT_LT(came[gone - 1].batch, expire_began_at_batch.load()) << group;
            }
        }
        std::printf("%zu copies of the stream expired\n", removed);
    }

    // Every article reader n read was its thread's and is the one its
    // number names, and is marked read in the reader's read list (when it
    // is still there); its posts are each in their group once, in their
    // order, less a front that expire removed (grpheal gave them its own
    // time stamp).
    void check_reader(int n) {
        std::istringstream log(read_file(news.root() + "/reader" + std::to_string(n) + ".log"));
        std::map<std::string, std::set<int32_t>> read;
        std::map<std::string, std::vector<std::string>> posts;
        int reads = 0;
        for (std::string line; std::getline(log, line);) {
            std::istringstream words(line);
            std::string what, group, id;
            words >> what >> group;
            if (what == "post") {
                std::getline(words >> std::ws, id);
                posts[group].push_back(id);
                continue;
            }
            int32_t number = 0;
            words >> number >> id;
            reads++;
            EXPECT_EQ(what, "read") << "reader " << n << " showed another article: " << line;
            const GROUP_ENTRY& g = entries[group];
            if (number <= g.lo) continue; // expired since
            read[group].insert(number);
            size_t at = static_cast<size_t>(number - g.lo - 1);
            ASSERT_LT(at, stored[group].size()) << line;
            EXPECT_EQ(stored[group][at].message_id, id) << "reader " << n << ": " << line;
        }
        std::printf("reader %d: %d articles read, %zu posts\n", n, reads,
                    posts.empty() ? 0 : posts.begin()->second.size());
        EXPECT_FALSE(posts.empty());
        EXPECT_GT(reads, 0);
        for (const auto& [group, sent] : posts) check_posts(n, group, sent);
        std::map<std::string, std::set<uint16_t>> marked = read_marks(n);
        for (const auto& [g, numbers] : read)
            for (int32_t number : numbers)
                EXPECT_TRUE(marked[g].count(static_cast<uint16_t>(number)))
                    << "reader " << n << ": " << g << " " << number << " is not marked read";
    }

    void check_posts(int n, const std::string& group, const std::vector<std::string>& sent) {
        std::vector<std::string> present;
        for (const STORED_ARTICLE& a : stored[group]) {
            std::string subject = header_value(a.text, "Subject:");
            if (std::find(sent.begin(), sent.end(), subject) != sent.end())
                present.push_back(subject);
        }
        size_t kept = std::min(sent.size(), present.size());
        std::vector<std::string> rest(sent.end() - static_cast<long>(kept), sent.end());
        EXPECT_EQ(present, rest) << "reader " << n << ": the posts to " << group;
    }

    // The read list of reader n: each group's numbers (modulo 65536).
    std::map<std::string, std::set<uint16_t>> read_marks(int n) const {
        std::map<std::string, std::set<uint16_t>> marked;
        std::istringstream list(read_file(news.file("reader" + std::to_string(n) + ".nrc")));
        std::string group;
        for (std::string word; list >> word;) {
            if (std::isalpha(static_cast<unsigned char>(word[0])))
                group = word;
            else if (word != "\\")
                marked[group].insert(static_cast<uint16_t>(std::stoi(word)));
        }
        return marked;
    }

    struct ARRIVAL {
        std::string id;
        int batch;
    };
    std::atomic<int32_t> clock{START};
    std::atomic<int> batches{0}, crons{0}, expires{0}, heals{0};
    std::atomic<int> expire_began_at_batch{-1};
    std::mutex failed;
    std::map<std::string, GROUP_ENTRY> entries;
    std::map<std::string, std::vector<STORED_ARTICLE>> stored;
    std::map<std::string, std::vector<ARRIVAL>> arrivals; // by group, in the order they came
    std::set<std::string> known;
    NewsDir news;
};

TEST_F(Stress, every_program_at_once_keeps_every_article_post_and_read_mark) {
    run_all_at_once(stress_seconds());
    ASSERT_GT(batches.load(), 3) << "the stream hardly moved";
    EXPECT_EQ(describe(store_rule_violations(news.news(), RULES_WHOLE_TEXT)), "");
    news.export_env();
    load_stuff();
    EXPECT_FALSE(newsbase_lock_state().held);
    EXPECT_TRUE(groups_with_rewrite_record().empty());
    reset_store();
    for (const GROUP_ENTRY& g : active_groups(news.news())) {
        entries[g.group] = g;
        stored[g.group] = indexed_articles(news.news(), g);
    }
    check_stream();
    for (int n : {1, 2}) check_reader(n);
}

} // namespace
