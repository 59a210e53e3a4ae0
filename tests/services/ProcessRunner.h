#pragma once

// Helpers for the tests that start a program of their own: a temporary folder
// that removes itself, and a run of a program in a given folder with its output
// and exit code collected.

#include <filesystem>
#include <string>
#include <vector>

namespace kelvaro::testing {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs program with arguments, its current folder being folder.
ProcessResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& folder);

void writeFile(const std::filesystem::path& path, const std::string& content);

} // namespace kelvaro::testing
