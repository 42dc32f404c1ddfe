// expire: removes the articles older than a number of days from the groups
// the user confirms, then the history records of the same age, and shows
// what was removed and what remains.
#include "expire.h"

#include "platform/clock.h"
#include "platform/output.h"

namespace expire {

namespace {

constexpr int USAGE_EXIT = 255;

int run(int argc, char** argv) {
    print_banner();
    if (argc != 2 || !is_day_count(argv[1])) {
        print_usage();
        return USAGE_EXIT;
    }
    use_store_profile(expire_profile);
    name_newsbase_holder("expire");
    if (!load_stuff()) {
        err_printf("Couldn't read rc info\n");
        print_rc_shortfall();
    }
    ACTIVE* first = load_active_file();
    EXPIRE_AGE age{plat_time(), age_limit_of(argv[1])};
    print_table_head();
    walk_groups(first, age);
    close_active_file();
    expire_history(age);
    print_summary();
    return 0;
}

} // namespace

} // namespace expire

int main(int argc, char** argv) {
    return expire::run(argc, argv);
}
