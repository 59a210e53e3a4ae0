#include "tests/support/ScratchDir.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kelvaro::support {

namespace {
constexpr int attempts = 100;
constexpr int suffixLength = 10;
constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
} // namespace

std::filesystem::path makeScratchDir(std::string_view prefix)
{
    // Names only have to differ from those of other runs; they decide nothing
    // in a test, so they need not come from the program's generator.
    static std::mt19937 names { std::random_device {}() };
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int i = 0; i < attempts; ++i) {
        std::string name(prefix);
        for (int k = 0; k < suffixLength; ++k)
            name.push_back(letters[pick(names)]);
        std::error_code error;
        // False without an error: the name is taken, so try another.
        if (std::filesystem::create_directory(base / name, error))
            return std::filesystem::canonical(base / name);
        if (error)
            throw std::runtime_error(
                "cannot make a scratch folder in " + base.string() + ": " + error.message());
    }
    throw std::runtime_error("cannot find a free scratch folder name in " + base.string());
}

} // namespace kelvaro::support
