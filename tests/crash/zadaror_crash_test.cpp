// zadaror stopped at many moments of a run on the feed (see
// stop_moments.h), killed and by power cuts: every moment leaves groups
// that the readers take whole (and nothing uncounted in a text file once
// the recovery step has run), and the next run leaves exactly what one
// undisturbed run leaves.
#include "stop_moments.h"

namespace {

// A step of the k-th article's commit (from 1): its copies' text and index
// synced, the progress record synced and named, its count written and
// synced.
STEP_PICK commit_step(int k, int which) {
    return [=](const std::vector<WRITE>& steps) -> long long {
        long long counts = 1;
        for (int article = 0; article < k && counts; article++)
            counts = step_after(steps, counts + (article ? 1 : 0), "sync", "/active");
        long long first_sync = 0; // of the article's copies, behind the count before
        for (const WRITE& w : steps) {
            if (w.number >= counts) break;
            if (w.step == "sync" && ends_with(w.path, "/active")) first_sync = 0;
            if (w.step == "sync" && w.path.find("/newsbase/") != std::string::npos && !first_sync)
                first_sync = w.number;
        }
        if (!counts || !first_sync) return 0;
        long long record = step_after(steps, first_sync, "sync", ".progress.new");
        long long named = step_after(steps, record, "syncdir");
        const long long picks[] = {first_sync, record, named,
                                   step_after(steps, named, "write", "/active"), counts};
        return picks[which];
    };
}

std::vector<MOMENT> zadaror_moments() {
    std::vector<MOMENT> list;
    add_write_moments(list, {1, 2, 8});
    // each batch renames its record as it begins, at each article's commit
    // and at rest: the first batch's first renames, its last and the next
    // batch's first, and some on the way
    std::vector<int> renames{1, 2, 3, 41, 42, 43, 44};
    for (int k = 60; k < 8 * 42; k += 37) renames.push_back(k);
    add_rename_moments(list, renames);
    add_share_moments(list);
    // the same by a power cut: the renames, and shares of the bytes and
    // the time
    std::vector<MOMENT> cut;
    for (const MOMENT& m : list)
        if (m.how == MOMENT::AT_RENAME || (m.how == MOMENT::AT_BYTES && m.share % 5 == 2) ||
            m.how == MOMENT::AT_TIME)
            cut.push_back(m);
    add_power_cuts(list, cut);
    const char* const commit_steps[] = {"copies_synced", "record_synced", "record_named",
                                        "count_written", "count_synced"};
    for (int k : {1, 130})
        for (int which = 0; which < 5; which++)
            add_step_moments(list, "article_" + std::to_string(k) + "_" + commit_steps[which],
                             commit_step(k, which));
    return list;
}

class ZadarorStopped : public Stopped {
  protected:
    ZadarorStopped() : Stopped("zadaror") {}
};

TEST_P(ZadarorStopped, a_rerun_ends_as_one_whole_run) {
    check_stop_and_rerun({1});
}

INSTANTIATE_TEST_SUITE_P(, ZadarorStopped, ::testing::ValuesIn(zadaror_moments()), moment_name);

} // namespace
