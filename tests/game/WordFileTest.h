#pragma once

// A scratch folder for the word-list tests that read a `wlist.txt`: made
// before each test, removed after it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "tests/support/ScratchDir.h"

namespace kelvaro {

class WordFileTest : public testing::Test {
protected:
    void SetUp() override { m_dir = support::makeScratchDir("kelvaro-wordlist-"); }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    // Writes text as the folder's wlist.txt and answers its path.
    std::filesystem::path write(std::string_view text)
    {
        const auto file = m_dir / "wlist.txt";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::filesystem::path m_dir;
};

} // namespace kelvaro
