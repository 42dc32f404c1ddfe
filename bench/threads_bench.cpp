// Opening a big group: the time of load_threads on an index of 32,000
// articles in 10,000 threads, against the floor of reading the same index
// line by line without threading, and against threading by walking the
// thread list for every line (the way the loading was first written). For
// comparison it also times reading the index line by line through one
// large buffer, as load_threads reads it. A second index holds 44,000
// articles of today's news, whose subjects are decoded as they are
// threaded: encoded words, raw UTF-8 and raw Latin-1 among plain ones.
// The time stamps have ten digits, as today's do.
#include "newsstore/newsstore.h"
#include "platform/console/console.h"
#include "platform/file.h"
#include "platform/output.h"
#include "reader/screens/screens.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

using namespace wrenrd;

namespace {

constexpr int ARTICLES = 32000;
constexpr int THREADS = 10000;
constexpr int TODAYS_ARTICLES = 44000;
constexpr int TODAYS_THREADS = 14000;
constexpr int32_t FIRST_STAMP = 1700000000; // ten digits

uint32_t seed = 20240601;
uint32_t next_random() {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

std::string topic(int n) {
    static const char* const words[] = {"engine", "orbit",  "cipher", "policy", "kernel", "brake",
                                        "launch", "driver", "budget", "signal", "gear",   "vote"};
    std::string s = words[n % 12];
    s += std::string(" ") + words[(n / 12) % 12] + " question number " + std::to_string(n);
    if (n % 3 == 0) s += " (see the FAQ)";
    return s;
}

// A subject of today's news: plain, or in one of the forms a reader has to
// decode (an encoded word in UTF-8, quoted-printable or base64; raw UTF-8;
// raw Latin-1).
std::string todays_topic(int n) {
    std::string plain = topic(n);
    switch (n % 8) {
    case 0:
        return "=?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln_" + std::to_string(n) + "?=";
    case 1:
        return "=?UTF-8?B?0J/RgNC40LLQtdGCLCDQvNC40YA=?= " + plain;
    case 2:
        return "Caf\xc3\xa9 \xc3\xbc"
               "ber na\xc3\xafve " +
               plain;
    case 3:
        return "K\xf6ln " + plain;
    default:
        return plain;
    }
}

// The index of a group: the threads start in order, each later article a
// reply (a "Re: " prefix, sometimes in other letters) to a recent thread.
std::string make_index(int articles, int threads, std::string (*subject_of)(int)) {
    std::string index;
    int started = 0;
    for (int k = 0; k < articles; k++) {
        std::string subject;
        if (started < threads &&
            (started == 0 || static_cast<long>(k) * threads / articles >= started)) {
            subject = subject_of(started++);
        } else {
            int back = static_cast<int>(next_random() % std::min(started, 800));
            subject = std::string(next_random() % 4 == 0 ? "RE: " : "Re: ") +
                      subject_of(started - 1 - back);
        }
        char line[INDEX_LINE_MAX + 1];
        format_index_line(line, k * 1500, k + 1, FIRST_STAMP + k, (" " + subject + "\n").c_str());
        index += line;
    }
    return index;
}

// Reading the index line by line, without threading: the floor; with
// parse, each line is also taken apart as every index reader does.
int read_lines(ACTIVE* group, bool parse) {
    std::string name = group_index_path(group);
    PFILE* f = pf_open(name.c_str(), "rb");
    char line[INDEX_LINE_MAX + 1];
    int lines = 0;
    int32_t sum = 0;
    for (int32_t n = group->lo_num + 1; n <= group->hi_num && pf_gets(line, sizeof line, f); n++) {
        lines++;
        if (parse) sum += parse_index_line(line).number;
    }
    pf_close(f);
    return sum < 0 ? 0 : lines;
}

// Reading the index line by line through the buffer load_threads uses.
int read_buffered_lines(ACTIVE* group) {
    std::string name = group_index_path(group);
    PFILE* f = pf_open(name.c_str(), "rb");
    INDEX_READER in;
    index_reader_open(&in, f);
    char line[INDEX_LINE_MAX + 1];
    int lines = 0;
    for (int32_t n = group->lo_num + 1; n <= group->hi_num && index_reader_line(&in, line); n++)
        lines++;
    index_reader_close(&in);
    pf_close(f);
    return lines;
}

// A thread record of its own, its subject in it (a buffer, or the text
// behind the record).
template <typename T = THREAD> T* thread_record(const char* subject) {
    size_t room = std::strlen(subject) + 1;
    T* t = static_cast<T*>(xmalloc(sizeof(T) + room));
    *t = T{};
    if constexpr (std::is_array_v<decltype(T::subject)>)
        copy_text(t->subject, subject, sizeof t->subject);
    else
        t->subject = static_cast<char*>(std::memcpy(t + 1, subject, room));
    return t;
}

// Threading by walking: each line's subject compared with every thread's
// in list order, and its article appended behind the thread's last one.
THREAD* walk_threads(ACTIVE* group) {
    std::string name = group_index_path(group);
    PFILE* f = pf_open(name.c_str(), "rb");
    THREAD *first = nullptr, *last = nullptr;
    char line[INDEX_LINE_MAX + 1];
    for (int32_t n = group->lo_num + 1; n <= group->hi_num && pf_gets(line, sizeof line, f); n++) {
        INDEX_LINE parsed = parse_index_line(line);
        char subject[60];
        copy_text(subject, parsed.subject, sizeof subject);
        clean_subject(subject);
        ART_ENTRY* e = static_cast<ART_ENTRY*>(xmalloc(sizeof(ART_ENTRY)));
        *e = ART_ENTRY{n, parsed.offset, nullptr, nullptr};
        THREAD* t = first;
        while (t && text_compare_nocase(t->subject, subject) != 0) t = t->next;
        if (t) {
            ART_ENTRY* tail = t->articles;
            while (tail->next) tail = tail->next;
            tail->next = e;
            e->last = tail;
            t->count++;
            continue;
        }
        t = thread_record(subject);
        t->count = 1;
        t->articles = e;
        t->last = last;
        t->index = last ? static_cast<decltype(t->index)>(last->index + 1) : 0;
        (last ? last->next : first) = t;
        last = t;
    }
    pf_close(f);
    return first;
}

bool same_threads(THREAD* a, THREAD* b) {
    for (; a && b; a = a->next, b = b->next) {
        if (std::strcmp(a->subject, b->subject) != 0 || a->count != b->count) return false;
        for (ART_ENTRY *x = a->articles, *y = b->articles; x || y; x = x->next, y = y->next)
            if (!x || !y || x->art_num != y->art_num || x->offset != y->offset) return false;
    }
    return !a && !b;
}

int thread_count(THREAD* t) {
    int n = 0;
    for (; t; t = t->next) n++;
    return n;
}

// The best of runs timings of run, each after an untimed set_up.
template <typename S, typename F> double best_ms(int runs, S set_up, F run) {
    double best = 1e30;
    for (int i = 0; i < runs; i++) {
        set_up();
        auto start = std::chrono::steady_clock::now();
        run();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// The best time of building a thread list with build; the last list built
// stays in *list.
template <typename F> double threading_ms(int runs, THREAD** list, F build) {
    auto free_list = [list] {
        free_threads(*list);
        *list = nullptr;
    };
    return best_ms(runs, free_list, [&] { *list = build(); });
}

struct FIGURES {
    int lines, threads;
    size_t bytes;
    double floor, parsed, buffered, loaded, walk;
    bool same;
};

// Times the steps on the index of the group's file.
FIGURES measure(ACTIVE* group, const std::string& index, bool profile, bool walk_too) {
    std::string name = group_index_path(group);
    PFILE* out = pf_open(name.c_str(), "wb");
    pf_write(index.data(), index.size(), out);
    pf_close(out);
    FIGURES f{};
    f.bytes = index.size();
    f.floor = best_ms(
        30, [] {}, [&] { f.lines = read_lines(group, false); });
    f.parsed = best_ms(
        30, [] {}, [&] { read_lines(group, true); });
    f.buffered = best_ms(
        30, [] {}, [&] { read_buffered_lines(group); });
    THREAD* table = nullptr;
    f.loaded = threading_ms(profile ? 500 : 30, &table, [&] { return load_threads(group); });
    THREAD* walked = nullptr;
    if (walk_too)
        f.walk = threading_ms(profile ? 0 : 3, &walked, [&] { return walk_threads(group); });
    f.threads = thread_count(table);
    f.same = !walk_too || same_threads(table, walked);
    free_threads(table);
    free_threads(walked);
    return f;
}

void report(const char* what, const FIGURES& f, bool walked) {
    out_printf("threads_bench, %s: %d index lines (%zu bytes), %d threads%s\n", what, f.lines,
               f.bytes, f.threads,
               walked ? (f.same ? ", same threads both ways" : ", NOT THE SAME THREADS") : "");
    out_printf("  floor: reading the index line by line   %8.2f ms\n", f.floor);
    out_printf("  reading and parsing each line           %8.2f ms   %6.2fx the floor\n", f.parsed,
               f.parsed / f.floor);
    out_printf("  reading through one 64 KB buffer        %8.2f ms   %6.2fx the floor\n",
               f.buffered, f.buffered / f.floor);
    out_printf("  load_threads (subject table)            %8.2f ms   %6.2fx the floor\n", f.loaded,
               f.loaded / f.floor);
    if (walked)
        out_printf("  threading by walking the thread list    %8.2f ms   %6.2fx the floor\n",
                   f.walk, f.walk / f.floor);
}

} // namespace

// With --profile, only load_threads runs, a few hundred times, for a profiler.
int main(int argc, char** argv) {
    bool profile = argc > 1 && std::strcmp(argv[1], "--profile") == 0;
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("threads_bench." + std::to_string(next_random()));
    fs::create_directories(dir / "newsbase");
    std::string news = dir.string() + "/";
    copy_text(my_stuff.news_dir, news.c_str(), sizeof my_stuff.news_dir);
    ACTIVE group{};
    copy_text(group.group, "comp.big.group", sizeof group.group);
    copy_text(group.gp_file, "biggroup", sizeof group.gp_file);
    local_head = &group;
    con_open_memory();

    group.hi_num = ARTICLES;
    FIGURES plain = measure(&group, make_index(ARTICLES, THREADS, topic), profile, true);
    group.hi_num = TODAYS_ARTICLES;
    FIGURES today =
        measure(&group, make_index(TODAYS_ARTICLES, TODAYS_THREADS, todays_topic), profile, false);
    report("plain subjects", plain, true);
    report("today's subjects", today, false);
    local_head = nullptr;
    fs::remove_all(dir);
    return 0;
}
