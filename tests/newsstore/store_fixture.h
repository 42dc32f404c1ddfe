// A news directory loaded into the library in this process.
#pragma once

#include "newsstore/newsstore.h"
#include "tests/support/files.h"
#include "tests/support/newsdir.h"

#include <gtest/gtest.h>
#include <memory>

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_store(); }
    void TearDown() override { reset_store(); }

    // Makes the news directory (with the given active file text when not
    // empty) and loads settings and active file.
    void open_store(const std::vector<GROUP_SPEC>& groups = standard_groups(),
                    const std::string& active_text = "") {
        news = std::make_unique<NewsDir>(groups);
        if (!active_text.empty()) write_file(news->file("active"), active_text);
        news->export_env();
        load_stuff();
        load_active_file();
    }
    std::unique_ptr<NewsDir> news;
};
