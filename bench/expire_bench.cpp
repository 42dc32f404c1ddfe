// Expires half of 100,000 real-sized articles (four groups, the older half
// of each) and compares the time with the floor: copying the kept bytes
// once, in large blocks, through the same file layer. A second reference
// also replaces an old file of the group's size by renaming the copy over
// it, as any safe rewrite must: the file system then allocates the new
// file's blocks and frees the old one's. A third also waits until the
// copy is on the disk before the rename and the rename after it, as a
// rewrite that a power cut must not undo does.
//
// Every file is in the page cache for all four, and each figure is the
// best of ROUNDS rounds on a newsbase built afresh. They run twice: on a
// newsbase just written (its files not yet on the disk, as the figures
// were first taken), and on one that is on the disk, as the newsbase of a
// system in use is: there the file system has more to do when it frees
// the old files. In the second run the disks are synced before each timed
// step, so that no step waits for what the one before it wrote either.
//
//   expire_bench [directory]     (default: a directory under /tmp)
#include "expire/expire.h"

#include "platform/disk_sync.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/output.h"
#include "tests/support/group_paths.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace expire;

namespace {

constexpr int GROUPS = 4;
constexpr int ARTICLES_PER_GROUP = 25000;
constexpr int HISTORY_RECORDS = 20000;
constexpr int32_t NOW = 800000000;
constexpr int32_t DAY = 86400;
constexpr int32_t LIMIT = 14 * DAY;
constexpr int ROUNDS = 5;
constexpr size_t BLOCK = 1 << 20;

char block[BLOCK];

struct GROUP_FILES {
    std::string name, gp_file, text;
    long kept_from; // offset of the first kept article
    long size;
};

std::string read_whole(const std::string& path) {
    PFILE* f = pf_open(path.c_str(), "rb");
    std::string text;
    while (size_t n = pf_read(block, sizeof block, f)) text.append(block, n);
    pf_close(f);
    return text;
}

void write_whole(const std::string& path, const std::string& bytes) {
    PFILE* f = pf_open(path.c_str(), "wb");
    pf_write(bytes.data(), bytes.size(), f);
    pf_close(f);
}

std::vector<std::string> demo_articles() {
    std::vector<std::filesystem::path> paths;
    for (const auto& e : std::filesystem::recursive_directory_iterator(WRENFELD_ARTICLES))
        if (e.is_regular_file()) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> texts;
    for (const auto& p : paths) texts.push_back(read_whole(p.string()));
    return texts;
}

// One group: the older half stamped a month ago, the younger half a day
// ago. A duplicate of its text stands in for the old file that the second
// reference replaces.
GROUP_FILES build_group(const std::string& dir, int g, const std::vector<std::string>& demo) {
    GROUP_FILES files{"bench.group" + std::to_string(g), "group" + std::to_string(g), "", 0, 0};
    files.text = group_text_file(dir, files.gp_file);
    std::string text, index;
    for (int i = 0; i < ARTICLES_PER_GROUP; i++) {
        bool old = i < ARTICLES_PER_GROUP / 2;
        if (i == ARTICLES_PER_GROUP / 2) files.kept_from = static_cast<long>(text.size());
        char line[INDEX_LINE_MAX + 1];
        format_index_line(line, static_cast<int32_t>(text.size()), i + 1,
                          old ? NOW - 30 * DAY : NOW - DAY, " an article of the benchmark\n");
        index += line;
        text += demo[static_cast<size_t>(g * 7919 + i) % demo.size()];
        text += ARTICLE_END;
    }
    files.size = static_cast<long>(text.size());
    write_whole(files.text, text);
    write_whole(files.text + ".dup", text);
    write_whole(group_index_file(dir, files.gp_file), index);
    return files;
}

std::vector<GROUP_FILES> build_newsbase(const std::string& dir,
                                        const std::vector<std::string>& demo) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/newsbase");
    std::vector<GROUP_FILES> groups;
    std::string active, history;
    char line[128];
    for (int g = 0; g < GROUPS; g++) {
        groups.push_back(build_group(dir, g, demo));
        std::snprintf(line, sizeof line, "%s %s 00000000 %08d\n", groups.back().name.c_str(),
                      groups.back().gp_file.c_str(), ARTICLES_PER_GROUP);
        active += line;
    }
    active += "junk junk 00000000 00000000\n";
    write_whole(group_text_file(dir, "junk"), "");
    write_whole(group_index_file(dir, "junk"), "");
    for (int i = 0; i < HISTORY_RECORDS; i++) {
        std::snprintf(line, sizeof line, "<%d@bench> %09d bench.group0 %08d  bench.group1 %08d  \n",
                      i, i < HISTORY_RECORDS / 2 ? NOW - 30 * DAY : NOW - DAY, i + 1, i + 1);
        history += line;
    }
    write_whole(dir + "/active", active);
    write_whole(dir + "/history", history);
    return groups;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void copy_kept(const GROUP_FILES& g, const std::string& to_path, bool synced = false) {
    PFILE* from = pf_open(g.text.c_str(), "rb");
    PFILE* to = pf_open(to_path.c_str(), "wb");
    pf_seek(from, g.kept_from, PF_SEEK_SET);
    while (size_t n = pf_read(block, sizeof block, from)) pf_write(block, n, to);
    if (synced) pf_sync(to);
    pf_close(to);
    pf_close(from);
}

// The floor: the kept bytes of every group read and written once.
double copy_kept_bytes(const std::vector<GROUP_FILES>& groups) {
    auto start = std::chrono::steady_clock::now();
    for (const GROUP_FILES& g : groups) copy_kept(g, g.text + ".copy");
    double t = seconds_since(start);
    for (const GROUP_FILES& g : groups) plat_remove((g.text + ".copy").c_str());
    return t;
}

// The floor with the replacement: each copy renamed over an old file of
// the group's size; with synced, the copy is on the disk before its
// rename, and the rename after it, as a rewrite that a power cut must not
// undo makes them.
double copy_and_replace(const std::vector<GROUP_FILES>& groups, bool synced) {
    auto start = std::chrono::steady_clock::now();
    for (const GROUP_FILES& g : groups) {
        copy_kept(g, g.text + ".copy", synced);
        plat_rename((g.text + ".copy").c_str(), (g.text + ".dup").c_str());
        if (synced) plat_sync_dir_of(g.text.c_str());
    }
    return seconds_since(start);
}

// The old files that the copies are renamed over, of each group's size.
void write_old_files(const std::vector<GROUP_FILES>& groups) {
    for (const GROUP_FILES& g : groups) write_whole(g.text + ".dup", read_whole(g.text));
}

void remove_old_files(const std::vector<GROUP_FILES>& groups) {
    for (const GROUP_FILES& g : groups) plat_remove((g.text + ".dup").c_str());
}

// What expire does in a run that answers "y" for every group.
double run_expire(const std::string& dir) {
    auto start = std::chrono::steady_clock::now();
    copy_text(my_stuff.news_dir, (dir + "/").c_str(), sizeof my_stuff.news_dir);
    ACTIVE* first = load_active_file();
    EXPIRE_AGE age{NOW, LIMIT};
    for (ACTIVE* a = first; a; a = a->next)
        if (a->hi_num > a->lo_num) rewrite_group(a, age);
    close_active_file();
    expire_history(age);
    return seconds_since(start);
}

bool expired_as_expected(const std::vector<GROUP_FILES>& groups) {
    for (const GROUP_FILES& g : groups)
        if (plat_file_size(g.text.c_str()) != g.size - g.kept_from) return false;
    return true;
}

struct FIGURES {
    double floor = 1e9, replace = 1e9, synced = 1e9, expire = 1e9;
    long kept = 0;
};

// The best of ROUNDS rounds, each on a newsbase built afresh; on_disk
// syncs the disks before each timed step, the newsbase's building included.
bool measure(const std::string& dir, const std::vector<std::string>& demo, bool on_disk,
             FIGURES& best) {
    auto settle = [on_disk] {
        if (on_disk) plat_sync_disks();
    };
    for (int round = 0; round < ROUNDS; round++) {
        std::vector<GROUP_FILES> groups = build_newsbase(dir, demo);
        best.kept = 0;
        for (const GROUP_FILES& g : groups) {
            read_whole(g.text);
            best.kept += g.size - g.kept_from;
        }
        settle();
        best.floor = std::min(best.floor, copy_kept_bytes(groups));
        settle();
        best.replace = std::min(best.replace, copy_and_replace(groups, false));
        write_old_files(groups);
        settle();
        best.synced = std::min(best.synced, copy_and_replace(groups, true));
        remove_old_files(groups);
        settle();
        best.expire = std::min(best.expire, run_expire(dir));
        if (!expired_as_expected(groups)) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "/tmp/wrenfeld-expire-bench";
    std::vector<std::string> demo = demo_articles();
    FIGURES cached, on_disk;
    if (!measure(dir, demo, false, cached) || !measure(dir, demo, true, on_disk)) {
        err_printf("expire_bench: the groups were not expired as expected\n");
        return 1;
    }
    std::filesystem::remove_all(dir);
    out_printf("expire of %d articles in %d groups, the older half removed, %ld MB kept\n",
               GROUPS * ARTICLES_PER_GROUP, GROUPS, cached.kept / 1000000);
    out_printf("                                          just written   on the disk\n");
    out_printf("floor: copying the kept bytes once        %7.3f s      %7.3f s\n", cached.floor,
               on_disk.floor);
    out_printf("       the same, renamed over old files   %7.3f s      %7.3f s\n", cached.replace,
               on_disk.replace);
    out_printf("       the same, synced before and after  %7.3f s      %7.3f s\n", cached.synced,
               on_disk.synced);
    out_printf("expire                                    %7.3f s      %7.3f s\n", cached.expire,
               on_disk.expire);
    out_printf("ratio against the floor (target: at most 2)  %5.2f          %5.2f\n",
               cached.expire / cached.floor, on_disk.expire / on_disk.floor);
    out_printf("ratio against the floor with the replacement %5.2f          %5.2f\n",
               cached.expire / cached.replace, on_disk.expire / on_disk.replace);
    out_printf("ratio against the synced replacement         %5.2f          %5.2f\n",
               cached.expire / cached.synced, on_disk.expire / on_disk.synced);
    return 0;
}
