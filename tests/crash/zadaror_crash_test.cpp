// zadaror stopped at many moments of a run on the feed (see
// stop_moments.h): every moment leaves groups that the readers take whole,
// and the next run leaves exactly what one undisturbed run leaves.
#include "stop_moments.h"

namespace {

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
