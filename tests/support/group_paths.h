// The host paths of a group's files in a news directory, by the base name
// that its active line gives: the one place where the tests, the fuzz
// targets and the benchmarks build them (the programs take them from the
// news store's group_text_path and group_index_path).
#pragma once

#include <string>

inline std::string group_text_file(const std::string& news_dir, const std::string& gp_file) {
    return news_dir + "/newsbase/" + gp_file;
}

inline std::string group_index_file(const std::string& news_dir, const std::string& gp_file) {
    return group_text_file(news_dir, gp_file) + ".IDX";
}
