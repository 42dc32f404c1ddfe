// The moments at which the crash tests stop an unpacker on the feed, and
// the fixture that stops it there and runs it again: killed right behind
// the first and the last write of each kind of file in a batch, right
// behind the n-th rename of a progress record (its commit points, which
// write nothing), right behind a step of its trace that a pick chooses
// (the syncs of a commit), at shares of all the bytes it writes, from
// outside after shares of its run time, or by a disk that fills up at
// shares of the bytes (every write failing, or only those that make a file
// longer). A stop can also be a power cut, which takes every write not
// yet on the disk.
#pragma once

#include "crash_fixture.h"

#include <chrono>
#include <map>
#include <optional>

enum class KIND { BATCH, WORK_COPY, PROGRESS, TEXT, INDEX, ACTIVE, HISTORY, OTHER };

inline KIND kind_of(const std::string& path) {
    if (ends_with(path, "/$zadaror.z") || ends_with(path, "/$zadaror.2.z")) return KIND::WORK_COPY;
    if (ends_with(path, ".progress.new")) return KIND::PROGRESS;
    if (ends_with(path, "/active")) return KIND::ACTIVE;
    if (ends_with(path, "/history")) return KIND::HISTORY;
    if (path.find("/newsbase/") == std::string::npos) return KIND::OTHER;
    return ends_with(path, ".IDX") ? KIND::INDEX : KIND::TEXT;
}

// The batch a step of a progress record belongs to ("/.NAME.progress..."),
// empty for other steps.
inline std::string progress_batch(const std::string& path) {
    size_t at = path.find(".progress");
    size_t dot = path.rfind("/.", at);
    if (at == std::string::npos || dot == std::string::npos) return "";
    return path.substr(dot + 2, at - dot - 2);
}

// The steps of each batch, every batch compressed: its work copy (the
// k-th run of work copy writes is the k-th batch's, which karto makes while
// it files the batch before), and what follows a step of its progress
// record or its work copy up to the next such step of another batch.
inline std::vector<std::vector<WRITE>> by_batch(const std::vector<WRITE>& writes) {
    std::vector<std::vector<WRITE>> batches;
    std::map<std::string, size_t> of_record;
    size_t copies = 0;
    std::string in_copy; // the work copy of the last step, if it was one
    std::optional<size_t> current;
    for (const WRITE& w : writes) {
        bool copy = kind_of(w.path) == KIND::WORK_COPY;
        if (copy && w.path != in_copy) { // the two work copies take turns
            current = copies++;
            if (batches.size() < copies) batches.resize(copies);
        }
        in_copy = copy ? w.path : "";
        std::string batch = progress_batch(w.path);
        if (!batch.empty()) {
            auto [it, added] = of_record.emplace(batch, of_record.size());
            current = it->second;
            if (batches.size() <= *current) batches.resize(*current + 1);
        }
        if (current) batches[*current].push_back(w);
    }
    return batches;
}

struct MOMENT {
    std::string name;
    enum { AT_WRITE, AT_RENAME, AT_BYTES, AT_TIME, DISK_FULL, DISK_FILLED, AT_STEP } how;
    KIND kind = KIND::BATCH; // AT_WRITE: the first or last write of this kind in the batch
    int batch = 0;           // from 1
    bool last = false;
    int share = 0, of = 1; // share / of of the bytes (AT_BYTES, DISK_*) or of the run time;
                           // AT_RENAME: the share-th rename of a progress record
    bool power = false;    // the stop is a power cut
    STEP_PICK pick;        // AT_STEP: the step behind which it stops (0: none)
};

inline MOMENT moment(const std::string& name, decltype(MOMENT::how) how, KIND kind = KIND::BATCH,
                     int batch = 0, bool last = false, int share = 0, int of = 1) {
    MOMENT m;
    m.name = name;
    m.how = how;
    m.kind = kind;
    m.batch = batch;
    m.last = last;
    m.share = share;
    m.of = of;
    return m;
}

// The same moments as power cuts (disks that fill up left out).
inline void add_power_cuts(std::vector<MOMENT>& list, std::vector<MOMENT> of) {
    for (MOMENT& m : of) {
        if (m.how == MOMENT::DISK_FULL || m.how == MOMENT::DISK_FILLED) continue;
        m.name = "power_cut_" + m.name;
        m.power = true;
        list.push_back(m);
    }
}

// Behind the step of the trace that the pick chooses, killed and by a
// power cut.
inline void add_step_moments(std::vector<MOMENT>& list, const std::string& name,
                             const STEP_PICK& pick) {
    MOMENT m = moment(name, MOMENT::AT_STEP);
    m.pick = pick;
    list.push_back(m);
    m.name = "power_cut_" + name;
    m.power = true;
    list.push_back(m);
}

inline void PrintTo(const MOMENT& m, std::ostream* os) {
    *os << m.name;
}

inline std::string moment_name(const ::testing::TestParamInfo<MOMENT>& info) {
    return info.param.name;
}

// kill@N for a moment given by the writes: the run stops right behind
// that write. 0 when the run has no such write.
inline long long kill_at(const MOMENT& m, const std::vector<WRITE>& writes) {
    if (m.how == MOMENT::AT_BYTES || m.how == MOMENT::DISK_FULL || m.how == MOMENT::DISK_FILLED)
        return writes.back().end() * m.share / m.of;
    std::vector<std::vector<WRITE>> batches = by_batch(writes);
    if (m.batch > static_cast<int>(batches.size())) return 0;
    const std::vector<WRITE>& batch = batches[static_cast<size_t>(m.batch - 1)];
    long long at = 0;
    for (const WRITE& w : batch) {
        if (m.kind != KIND::BATCH && kind_of(w.path) != m.kind) continue;
        at = w.end();
        if (!m.last) break;
    }
    return at;
}

// The first and the last write of each kind in the batches given, and
// each batch's last write.
inline void add_write_moments(std::vector<MOMENT>& list, std::initializer_list<int> batches) {
    struct NAMED {
        KIND kind;
        const char* name;
    };
    const NAMED kinds[] = {{KIND::WORK_COPY, "work_copy"}, {KIND::PROGRESS, "progress"},
                           {KIND::TEXT, "text"},           {KIND::INDEX, "index"},
                           {KIND::ACTIVE, "active"},       {KIND::HISTORY, "history"}};
    for (int batch : batches) {
        std::string of = "_write_of_batch_" + std::to_string(batch);
        for (const NAMED& k : kinds) {
            list.push_back(moment("after_first_" + std::string(k.name) + of, MOMENT::AT_WRITE,
                                  k.kind, batch, false));
            list.push_back(moment("after_last_" + std::string(k.name) + of, MOMENT::AT_WRITE,
                                  k.kind, batch, true));
        }
        list.push_back(moment("after_last" + of, MOMENT::AT_WRITE, KIND::BATCH, batch, true));
    }
}

// Right behind the given renames of progress records.
inline void add_rename_moments(std::vector<MOMENT>& list, const std::vector<int>& renames) {
    for (int rename : renames)
        list.push_back(moment("after_progress_rename_" + std::to_string(rename), MOMENT::AT_RENAME,
                              KIND::BATCH, 0, false, rename, 1));
}

// Shares of the bytes, of the run time and full disks.
inline void add_share_moments(std::vector<MOMENT>& list) {
    for (int share = 1; share < 20; share++)
        list.push_back(moment("after_" + std::to_string(share) + "_20ths_of_the_bytes",
                              MOMENT::AT_BYTES, KIND::BATCH, 0, false, share, 20));
    for (int share = 1; share < 20; share += 2)
        list.push_back(moment("killed_at_" + std::to_string(share) + "_20ths_of_the_run",
                              MOMENT::AT_TIME, KIND::BATCH, 0, false, share, 20));
    for (int share : {1, 3, 5, 7, 9}) {
        list.push_back(moment("disk_full_at_" + std::to_string(share) + "_10ths_of_the_bytes",
                              MOMENT::DISK_FULL, KIND::BATCH, 0, false, share, 10));
        list.push_back(moment("disk_filled_at_" + std::to_string(share) + "_10ths_of_the_bytes",
                              MOMENT::DISK_FILLED, KIND::BATCH, 0, false, share, 10));
    }
}

// An unpacker stopped at a moment on the whole feed and run again: each
// moment's case checks that the stop leaves groups the readers take, and
// that the next run leaves what one undisturbed run leaves.
class Stopped : public CrashNews, public ::testing::WithParamInterface<MOMENT> {
  protected:
    explicit Stopped(const std::string& program) : program_(program) {}

    // The program on what is in the incoming directory, in the news
    // directory's root (where "$$item" goes); killed from outside after
    // microseconds when that is not negative.
    RUN_RESULT unpack(const std::string& faults = "", long microseconds = -1) const {
        return run_until(microseconds, program_, {}, env(OLD_CLOCK, faults), "", news.root());
    }

    // Runs the program on the whole feed once to the end, keeps what it
    // leaves in whole and gives its time in microseconds; the newsbase is
    // empty again afterwards.
    long whole_run_time() {
        feed();
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(unpack().code, 0);
        auto took = std::chrono::steady_clock::now() - start;
        whole = snapshot();
        restore(empty_files);
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(took).count());
    }

    // The stopped run of the moment, on the whole feed; by a power cut the
    // files are as the disk holds them afterwards.
    RUN_RESULT stopped_run(const MOMENT& m) {
        long micros = whole_run_time() * m.share / m.of;
        std::string journal = news.root() + "/journal";
        std::filesystem::create_directories(journal);
        std::string power = m.power ? ",power=" + journal : "";
        feed();
        if (m.how == MOMENT::AT_TIME) {
            RUN_RESULT r = unpack(power.empty() ? "" : power.substr(1), micros);
            if (m.power) {
                EXPECT_TRUE(plat_power_cut(journal.c_str()));
            }
            return r;
        }
        if (m.how == MOMENT::AT_RENAME)
            return unpack("killrename=.progress@" + std::to_string(m.share) + power);
        if (m.how == MOMENT::AT_STEP) {
            std::string trace = news.root() + "/steps.trace";
            EXPECT_EQ(unpack("trace=" + trace).code, 0);
            long long k = m.pick(read_steps(trace));
            std::remove(trace.c_str());
            restore(empty_files);
            std::filesystem::create_directories(journal);
            EXPECT_GT(k, 0) << "no such step in the run";
            feed();
            return unpack("step@" + std::to_string(k) + power);
        }
        std::vector<WRITE> writes = traced([&](const std::string& f) { return unpack(f); });
        restore(empty_files);
        std::filesystem::create_directories(journal);
        long long at = writes.empty() ? 0 : kill_at(m, writes);
        EXPECT_GT(at, 0) << "no such write in the run";
        feed();
        const char* fault = m.how == MOMENT::DISK_FULL     ? "full@"
                            : m.how == MOMENT::DISK_FILLED ? "fill@"
                                                           : "kill@";
        return unpack(fault + std::to_string(at) + (m.how == MOMENT::AT_WRITE ? power : ""));
    }

    // The progress records left in the incoming directory.
    std::vector<std::string> records() const {
        std::vector<std::string> found;
        for (const std::string& name : file_names(news.incoming()))
            if (name[0] == '.') found.push_back(name);
        return found;
    }

    void check_stop_and_rerun(const std::vector<int>& stop_codes) {
        const MOMENT& m = GetParam();
        RUN_RESULT stopped = stopped_run(m);
        bool full = m.how == MOMENT::DISK_FULL || m.how == MOMENT::DISK_FILLED;
        if (m.how == MOMENT::AT_TIME) {
            EXPECT_TRUE(stopped.code == KILLED || stopped.code == 0) << stopped.code;
        } else if (full) {
            EXPECT_NE(std::find(stop_codes.begin(), stop_codes.end(), stopped.code),
                      stop_codes.end())
                << stopped.code << stopped.out << stopped.err;
        } else {
            EXPECT_EQ(stopped.code, KILLED) << stopped.out << stopped.err;
        }
        EXPECT_EQ(describe(violations(RULES_UNCOUNTED_TAIL)), "") << "after the stop";
        // what another program finds that touches the groups first
        recover_every_group(news);
        EXPECT_EQ(describe(violations(RULES_WHOLE_TEXT)), "") << "after the recovery step";

        RUN_RESULT again = unpack();
        ASSERT_EQ(again.code, 0) << again.out << again.err;
        EXPECT_TRUE(incoming().empty());
        EXPECT_EQ(records(), std::vector<std::string>{});
        EXPECT_EQ(describe(violations(RULES_WHOLE_TEXT)), "");
        EXPECT_FALSE(file_exists(news.root() + "/$$item"));
        EXPECT_EQ(differences(snapshot(), whole), "") << "differs from one undisturbed run";
    }

    std::map<std::string, std::string> whole; // what one undisturbed run leaves

  private:
    std::string program_;
};
