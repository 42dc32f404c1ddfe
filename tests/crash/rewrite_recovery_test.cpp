// A rewrite of a group that expire left half-done (killed once its record
// was on the disk, or between its renames) is finished by whichever
// program touches the group next, before that program reads or writes it:
// the group then holds exactly the articles expire kept, with the next
// program's own work behind them, and grpheal brings no expired article
// back.
#include "crash_fixture.h"

#include "newsstore/newsstore.h"

namespace {

constexpr int32_t NOW = 800000000;
constexpr int32_t DAY = 86400;

std::string article_text(const std::string& id, const std::string& subject) {
    return "Path: far!origin\nFrom: fred@far.example.org\nNewsgroups: comp.lang.c\nSubject: " +
           subject + "\nMessage-ID: " + id + "\n\nThe body of " + subject + ".\n";
}

struct NEXT {
    const char* name;
    bool appends; // stores an article of its own behind the kept ones
};

struct CASE {
    NEXT next;
    const char* stop; // the step of expire's rewrite behind which it was killed
};

void PrintTo(const CASE& c, std::ostream* os) {
    *os << c.next.name << "_" << c.stop;
}

class RewriteLeft : public ::testing::TestWithParam<CASE> {
  protected:
    RewriteLeft() : news(standard_groups()) { make_dir(work()); }

    std::string work() const { return news.root() + "/work"; }

    // comp.lang.c: three articles a month old, then two a day old.
    void fill() {
        std::string text, index;
        for (int i = 1; i <= 5; i++) {
            std::string a =
                article_text("<" + std::to_string(i) + "@far>", "number " + std::to_string(i));
            char line[INDEX_LINE_MAX + 1];
            format_index_line(line, static_cast<int32_t>(text.size()), i,
                              i <= 3 ? NOW - 30 * DAY : NOW - DAY,
                              (" number " + std::to_string(i) + "\n").c_str());
            index += line;
            text += a + ARTICLE_END;
            if (i > 3) kept.push_back("<" + std::to_string(i) + "@far>");
        }
        write_file(news.text("complang"), text);
        write_file(news.index("complang"), index);
        write_file(news.file("active"),
                   active_line({"comp.lang.c", "complang", 0, 5}) + active_line({"junk", "junk"}));
    }

    std::map<std::string, std::string> env(const std::string& faults = "") const {
        return run_env(news, NOW, faults);
    }

    // expire killed behind the step of its rewrite of comp.lang.c.
    void stop_expire(const std::string& stop) {
        std::string trace = news.root() + "/trace";
        std::map<std::string, std::string> files = newsbase_files(news, standard_groups());
        ASSERT_EQ(run_program("expire", {"14"}, env("trace=" + trace), "yy").code, 0);
        std::vector<WRITE> steps = read_steps(trace);
        for (const auto& [path, bytes] : files) write_file(path, bytes);
        long long record = step_after(steps, 1, "sync", ".RWR");
        long long at = stop == "record" ? step_after(steps, record, "syncdir")
                                        : step_after(steps, record, "rename", ".IDX");
        ASSERT_GT(at, 0);
        RUN_RESULT r = run_program("expire", {"14"}, env("step@" + std::to_string(at)), "yy");
        ASSERT_EQ(r.code, KILLED) << r.err;
        ASSERT_TRUE(file_exists(news.text("complang") + ".RWR"));
    }

    void put_batch(const std::string& rnews) {
        RUN_RESULT packed = run_program("/usr/bin/gzip", {"-c", "-n"}, {}, rnews);
        write_file(news.incoming() + "/b1", "#! czadaror\n" + packed.out);
    }

    RUN_RESULT run_next(const std::string& name) {
        std::string a = article_text("<new@far>", "a new one");
        std::string rnews = "#! rnews " + std::to_string(a.size()) + "\n" + a;
        if (name == "expire") return run_program("expire", {"14"}, env(), "nn");
        if (name == "grpheal") return run_program("grpheal", {"comp.lang.c"}, env());
        if (name == "karto" || name == "zadaror") {
            put_batch(rnews);
            return run_program(name, {}, env(), "", work());
        }
        // the reader opening the group, in this process
        news.export_env();
        reset_store();
        load_stuff();
        load_active_file();
        for (ACTIVE* g = local_head; g; g = g->next)
            if (std::string(g->group) == "comp.lang.c") open_group_for_reading(g);
        reset_store();
        return {0, "", ""};
    }

    std::vector<std::string> ids() const {
        std::vector<std::string> list;
        for (const GROUP_ENTRY& g : active_groups(news.news()))
            if (g.group == "comp.lang.c")
                for (const STORED_ARTICLE& a : indexed_articles(news.news(), g))
                    list.push_back(a.message_id);
        return list;
    }

    NewsDir news;
    std::vector<std::string> kept;
};

TEST_P(RewriteLeft, is_finished_by_the_next_program) {
    const CASE& c = GetParam();
    fill();
    stop_expire(c.stop);
    RUN_RESULT r = run_next(c.next.name);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_FALSE(file_exists(news.text("complang") + ".RWR"));
    for (const char* leftover : {".NEW", ".NDX"})
        EXPECT_FALSE(file_exists(news.text("complang") + leftover)) << leftover;
    EXPECT_EQ(describe(store_rule_violations(news.news(), RULES_WHOLE_TEXT)), "");
    std::vector<std::string> expected = kept;
    if (c.next.appends) expected.push_back("<new@far>");
    EXPECT_EQ(ids(), expected);
    EXPECT_NE(news.active().find("comp.lang.c complang 00000003 0000000" +
                                 std::to_string(expected.size() + 3) + "\n"),
              std::string::npos)
        << news.active();
}

std::vector<CASE> cases() {
    std::vector<CASE> list;
    for (NEXT next : {NEXT{"expire", false}, NEXT{"karto", true}, NEXT{"zadaror", true},
                      NEXT{"grpheal", false}, NEXT{"wrenrd", false}})
        for (const char* stop : {"record", "first_rename"}) list.push_back({next, stop});
    return list;
}

INSTANTIATE_TEST_SUITE_P(, RewriteLeft, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<CASE>& info) {
                             return std::string(info.param.next.name) + "_after_the_" +
                                    info.param.stop;
                         });

} // namespace
