/*
 * Checks that the newsstore library loads the active file into a linked list of groups, finds
 * groups in it by name and writes changed article numbers back in place. After open_store,
 * local_head is the head of that list and news gives access to the files on disk. Tests of a load
 * that must fail set up the directory step by step instead, so that the failing load itself runs
 * inside EXPECT_EXIT. That macro runs its statement in a child process and checks the exit code
 * and stderr: what the child changes in memory is lost, but what it writes to disk stays and can
 * be checked afterwards.
 */
#include "store_fixture.h"
#include "tests/support/faults.h"

#include <cctype>
#include <cstring>

namespace {

using Active = StoreTest;

TEST_F(Active, groups_load_in_file_order_with_their_numbers_and_line_offsets) {
    open_store({},
               "comp.lang.c complang 00000120 00000175\r\nsci.space scispace 00000000 00000003\n"
               "junk junk 00000007 00000009\n");
    ACTIVE* a = local_head;
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->group, "comp.lang.c");
    EXPECT_STREQ(a->gp_file, "complang");
    EXPECT_EQ(a->lo_num, 120);
    EXPECT_EQ(a->hi_num, 175);
    EXPECT_EQ(a->num_pos, 0);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(a->read_list, nullptr);
    ASSERT_NE(a->next, nullptr);
    // The offset counts bytes of the file, both line end characters included: 11 + 1 + 8 + 1 + 8 +
    // 1 + 8 is 38, and CR LF makes 40. Leaving out the CR would shift each later update by one
    // byte.
    EXPECT_EQ(a->next->num_pos, 40);
    EXPECT_EQ(a->next->last, a);
    EXPECT_EQ(a->next->next->index, 2);
    EXPECT_EQ(a->next->next->next, nullptr);
}

TEST_F(Active, an_update_changes_only_the_digits_that_changed) {
    std::string before =
        "comp.lang.c complang 00000120 00000175\r\nsci.space scispace 00000000 00000003\n"
        "rec.autos recautos 00000100 00000175\njunk junk 00000000 00000000\n";
    open_store({}, before);
    // The third group is updated first, so a wrong offset would damage a neighbouring line and
    // show up in the byte count below.
    ACTIVE* third = local_head->next->next;
    third->hi_num = 176;
    update_active_entry(third);
    std::string after = news->active();
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (size_t i = 0; i < before.size(); i++) differing += before[i] != after[i];
    EXPECT_EQ(differing, 1);
    EXPECT_NE(after.find("rec.autos recautos 00000100 00000176\n"), std::string::npos);
    // The first line ends in CR LF, so this also shows that an update of the low number leaves the
    // line end as it was.
    local_head->lo_num = 121;
    update_active_entry(local_head);
    EXPECT_EQ(news->active().substr(0, 40), "comp.lang.c complang 00000121 00000175\r\n");
}

// The place of the numbers can't be worked out from the lengths of the two names. With single
// blanks the first number would start 21 bytes into the line; the two extra blanks in front and
// the two extra between the names move it to 25.
TEST_F(Active, an_update_writes_at_the_numbers_even_after_runs_of_blanks) {
    open_store({}, "  comp.lang.c   complang 00000001 00000002\njunk junk 00000000 00000000\n");
    local_head->hi_num = 3;
    update_active_entry(local_head);
    EXPECT_EQ(news->active(),
              "  comp.lang.c   complang 00000001 00000003\njunk junk 00000000 00000000\n");
}

// Numbers are rewritten in place, so each must fill exactly eight digits. Short ones such as "1 2"
// still load, but the update stops the program rather than write over what follows them.
TEST_F(Active, an_update_that_would_overwrite_the_line_is_refused) {
    open_store({}, "comp.lang.c complang 1 2\njunk junk 00000000 99999999\n");
    local_head->hi_num = 3;
    EXPECT_EXIT(update_active_entry(local_head), ::testing::ExitedWithCode(1),
                "active file update failed for comp.lang.c \\(.*/news/active: its numbers are "
                "not two 8-digit fields\\)\n");
    // One more than 99999999 needs nine digits, which would run into the line end.
    local_head->next->hi_num = 100000000;
    EXPECT_EXIT(update_active_entry(local_head->next), ::testing::ExitedWithCode(1),
                "active file update failed for junk \\(.*/news/active: File too large\\)\n");
    // Both updates ran in child processes on this same file, so unchanged text proves that they
    // stopped before writing anything.
    EXPECT_EQ(news->active(), "comp.lang.c complang 1 2\njunk junk 00000000 99999999\n");
}

TEST_F(Active, lookups_ignore_letter_case_and_fall_back_to_junk) {
    open_store();
    EXPECT_STREQ(find_news_group("Comp.Lang.C")->group, "comp.lang.c");
    EXPECT_STREQ(find_news_group("alt.unknown")->group, "junk");
    EXPECT_EQ(group_text_path(find_news_group("alt.unknown")), news->news() + "\\newsbase\\junk");
    EXPECT_EQ(group_text_path(find_news_group("sci.space")), news->news() + "\\newsbase\\scispace");
}

// A name that several lines carry finds the first of them; each group's
// files are named by its own line.
TEST_F(Active, the_exact_lookup_finds_the_first_group_of_a_name_and_none_for_others) {
    open_store({}, "comp.lang.c complang 00000000 00000001\n"
                   "COMP.LANG.C complan2 00000000 00000002\njunk junk 00000000 00000000\n");
    ACTIVE* second = local_head->next;
    EXPECT_EQ(find_group("Comp.Lang.C"), local_head);
    // Near misses: a prefix, a longer name, a trailing blank and an empty name must not match, and
    // this lookup has no fall back to junk.
    for (const char* other : {"comp.lang", "comp.lang.c.x", "comp.lang.c ", "", "alt.unknown"})
        EXPECT_EQ(find_group(other), nullptr) << other;
    EXPECT_EQ(find_news_group("alt.unknown"), second->next);
    // Unlike find_news_group, this one answers null for an unknown name, so a caller can tell it
    // from a group that is really stored. Asking for junk by name still finds it.
    EXPECT_EQ(find_stored_group("alt.unknown"), nullptr);
    EXPECT_EQ(find_stored_group("JUNK"), second->next);
    EXPECT_EQ(group_text_path(second), news->news() + "\\newsbase\\complan2");
    EXPECT_EQ(group_index_path(second), news->news() + "\\newsbase\\complan2.IDX");
}

// A name is kept to 59 characters, and found by them alone.
TEST_F(Active, a_name_cut_to_its_field_is_found_by_what_was_kept) {
    std::string name(90, 'g');
    open_store({}, name + " long 00000000 00000000\njunk junk 00000000 00000004\n");
    EXPECT_EQ(find_group(name.substr(0, 59).c_str()), local_head);
    EXPECT_EQ(find_group(std::string(59, 'G').c_str()), local_head);
    // The name asked for is not cut before it is compared: 60 or 90 letters fail although their
    // first 59 are the stored name.
    for (size_t length : {58, 60, 90})
        EXPECT_EQ(find_group(name.substr(0, length).c_str()), nullptr);
}

TEST_F(Active, every_group_of_a_long_list_is_found_in_any_letter_case) {
    std::string active;
    for (int i = 0; i < 3000; i++)
        active +=
            "Group.Number." + std::to_string(i) + " g" + std::to_string(i) + " 00000000 00000000\n";
    open_store({}, active + "junk junk 00000000 00000000\n");
    for (ACTIVE* a = local_head; a; a = a->next) {
        std::string lower = a->group;
        // std::tolower is undefined for negative values, hence the cast to unsigned char first.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ASSERT_EQ(find_group(lower.c_str()), a) << a->group;
    }
    // Closing must also empty whatever the lookup searches, or it would hand out groups of a list
    // that is gone.
    close_active_file();
    EXPECT_EQ(find_group("junk"), nullptr);
}

// Junk is demanded only when a lookup fails. A group that is present is found without it, as the
// last check shows, while find_stored_group stops on an unknown name even though it would not
// return junk.
TEST_F(Active, without_junk_a_failed_lookup_stops_at_once) {
    open_store({{"comp.lang.c", "complang"}});
    const char* message = "active file must have newsgroup junk \\(.*/news/active; wrenfeld-site "
                          "add-group junk adds it\\)\n";
    EXPECT_EXIT(find_news_group("JUNK"), ::testing::ExitedWithCode(1), message);
    EXPECT_EXIT(find_news_group("alt.x"), ::testing::ExitedWithCode(1), message);
    EXPECT_EXIT(find_stored_group("alt.x"), ::testing::ExitedWithCode(1), message);
    EXPECT_EQ(find_stored_group("COMP.lang.c"), local_head);
}

// With this profile an unknown name gives null and does not stop the program, so callers must be
// ready for null; open_text_file accepts it and returns null too.
TEST_F(Active, the_zadaror_build_has_no_fall_back) {
    open_store();
    use_store_profile(zadaror_profile);
    EXPECT_EQ(find_news_group("alt.unknown"), nullptr);
    EXPECT_EQ(find_stored_group("alt.unknown"), nullptr);
    EXPECT_EQ(open_text_file(find_news_group("alt.unknown")), nullptr);
}

// Ctrl-Z is the DOS end-of-file character: the junk line behind it is not loaded, and the line
// itself is not reported as corrupt.
TEST_F(Active, a_ctrl_z_line_ends_the_list) {
    open_store({}, "comp.lang.c complang 00000000 00000000\n\x1a\njunk junk 00000000 00000000\n");
    EXPECT_EQ(local_head->next, nullptr);
}

TEST_F(Active, an_empty_file_gives_an_empty_list) {
    open_store({}, "\x1a");
    EXPECT_EQ(local_head, nullptr);
    EXPECT_EXIT(find_news_group("comp.lang.c"), ::testing::ExitedWithCode(1),
                "must have newsgroup junk");
}

struct CORRUPT_CASE {
    const char* name;
    const char* text;
    // A regular expression for what the child prints on stderr. The dot in "group.s" matches the
    // apostrophe, and ^ and $ make sure that nothing else is printed.
    const char* message;
};

class ActiveCorrupt : public StoreTest, public ::testing::WithParamInterface<CORRUPT_CASE> {};

TEST_P(ActiveCorrupt, stops_with_the_line_number) {
    news = std::make_unique<NewsDir>();
    write_file(news->file("active"), GetParam().text);
    news->export_env();
    load_stuff();
    // Only the load is expected to exit, so the steps before it run in the test's own process.
    EXPECT_EXIT(load_active_file(), ::testing::ExitedWithCode(1), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActiveCorrupt,
    ::testing::Values(CORRUPT_CASE{"blank_line", "junk junk 00000000 00000000\n\n",
                                   "^active file corrupt at line 2 \\(.*/news/active: a line holds "
                                   "a group.s name, base name and two 8-digit numbers\\)\n$"},
                      CORRUPT_CASE{"three_fields", "junk junk 00000000\n",
                                   "^active file corrupt at line 1 \\(.*/news/active: a line holds "
                                   "a group.s name, base name and two 8-digit numbers\\)\n$"},
                      CORRUPT_CASE{"tab_separated", "junk\tjunk\t00000000\t00000000\n",
                                   "^active file corrupt at line 1 \\(.*/news/active: a line holds "
                                   "a group.s name, base name and two 8-digit numbers\\)\n$"}),
    [](const ::testing::TestParamInfo<CORRUPT_CASE>& info) {
        // The name becomes part of the test's name, where GoogleTest accepts only letters, digits
        // and underscores.
        return std::string(info.param.name);
    });

TEST_F(Active, a_missing_active_file_stops_the_program) {
    news = std::make_unique<NewsDir>();
    std::remove(news->file("active").c_str());
    news->export_env();
    load_stuff();
    EXPECT_EXIT(load_active_file(), ::testing::ExitedWithCode(1),
                "^cannot open .*/news/active: No such file or directory\n$");
}

// The part of the name that does not fit is dropped, but the fields behind it are still read from
// the same line. Otherwise the rest would be taken for a second group and junk would not come
// next.
TEST_F(Active, an_overlong_line_is_cut_and_stays_one_line) {
    std::string longname(90, 'g');
    open_store({}, longname + " long 00000000 00000000\njunk junk 00000000 00000004\n");
    EXPECT_EQ(std::strlen(local_head->group), 59u);
    ASSERT_NE(local_head->next, nullptr);
    EXPECT_STREQ(local_head->next->group, "junk");
    EXPECT_EQ(local_head->next->hi_num, 4);
}

TEST_F(Active, post_groups_match_exactly_and_a_missing_file_allows_nothing) {
    open_store();
    EXPECT_EQ(check_valid_post_group("comp.lang.c"), 0);
    reset_store();
    news = std::make_unique<NewsDir>();
    // Only the first word of a line counts, a CR is not part of it, and rec.autos stands behind
    // the Ctrl-Z and so is not allowed. Unlike group lookups, this check heeds letter case.
    write_file(news->file("ng"), "comp.lang.c  posting allowed\nsci.space\r\n\x1a\nrec.autos\n");
    news->export_env();
    load_stuff();
    load_active_file();
    EXPECT_EQ(check_valid_post_group("comp.lang.c"), 1);
    EXPECT_EQ(check_valid_post_group("Comp.Lang.C"), 0);
    EXPECT_EQ(check_valid_post_group("sci.space"), 1);
    EXPECT_EQ(check_valid_post_group("rec.autos"), 0);
    // Freeing the list clears its head, so a later check finds nothing allowed instead of reading
    // freed memory.
    free_ng();
    EXPECT_EQ(pg, nullptr);
    EXPECT_EQ(check_valid_post_group("comp.lang.c"), 0);
}

// Loading the active file reads the ng file as well, so a bad line there stops the same call.
TEST_F(Active, a_post_groups_line_without_a_word_stops_the_program) {
    news = std::make_unique<NewsDir>();
    write_file(news->file("ng"), "comp.lang.c\n   \n");
    news->export_env();
    load_stuff();
    EXPECT_EXIT(load_active_file(), ::testing::ExitedWithCode(1),
                "^newsgroup 'ng' file corrupt at line 2 \\(.*/news/ng: a line names one "
                "group\\)\n$");
}

TEST_F(Active, running_out_of_memory_ends_with_the_library_message) {
    set_faults("nomem@0");
    EXPECT_EXIT(xmalloc(100), ::testing::ExitedWithCode(1), "^\n\nSORRY - NO MEMORY LEFT \n$");
    // The fault is set in the test's own process, not just in the child that exits, so it has to
    // be cleared for whatever runs next.
    set_faults(nullptr);
}

} // namespace
