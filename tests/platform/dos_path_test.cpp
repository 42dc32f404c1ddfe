/*
 * Checks a table of DOS-style names against the host paths that host_path makes of them, with the
 * root variable set or unset for the case at hand.
 */
#include "platform/dos_path.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct PATH_CASE {
    const char* dos;
    const char* root; // WRENFELD_ROOT, nullptr for unset
    const char* host;
};

class HostPath : public ::testing::TestWithParam<PATH_CASE> {};

TEST_P(HostPath, maps_backslashes_and_the_drive_root) {
    const PATH_CASE& c = GetParam();
    if (c.root)
        ::setenv("WRENFELD_ROOT", c.root, 1);
    else
        ::unsetenv("WRENFELD_ROOT");
    EXPECT_EQ(host_path(c.dos), c.host);
    ::unsetenv("WRENFELD_ROOT");
}

// The root goes before a name that starts with a backslash, with no doubled slash if it ends in
// one, and is "." when unset. A name that starts with a slash ignores it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostPath,
    ::testing::Values(
        PATH_CASE{"/var/news\\newsbase\\complang", nullptr, "/var/news/newsbase/complang"},
        PATH_CASE{"/var/news\\newsbase\\complang.IDX", "/x", "/var/news/newsbase/complang.IDX"},
        PATH_CASE{"\\karto.log", "/srv/wren", "/srv/wren/karto.log"},
        PATH_CASE{"\\karto.log", "/srv/wren/", "/srv/wren/karto.log"},
        PATH_CASE{"\\extract.nws", nullptr, "./extract.nws"},
        PATH_CASE{"/tmp\\$zadaror", nullptr, "/tmp/$zadaror"},
        PATH_CASE{"relative/name", nullptr, "relative/name"}, PATH_CASE{"", nullptr, ""}),
    [](const ::testing::TestParamInfo<PATH_CASE>& info) {
        // The index serves as the name because GoogleTest does not accept slashes and backslashes
        // in test names.
        return "case" + std::to_string(info.index);
    });

} // namespace
