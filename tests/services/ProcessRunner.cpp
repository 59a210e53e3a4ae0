/*
 * Creates and removes the tests' scratch folder and writes their input files.
 */
#include "ProcessRunner.h"

#include "tests/support/ScratchDir.h"

#include <fstream>

namespace kelvaro::testing {

TempFolder::TempFolder()
{
    m_path = support::makeScratchDir("kelvaro-test-");
}

TempFolder::~TempFolder()
{
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void writeFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary);
    file << content;
}

} // namespace kelvaro::testing
