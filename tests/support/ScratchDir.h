#pragma once

// A new, empty folder of the tests' own under the system's temporary folder,
// made with the standard library alone, so it works wherever the tests run.

#include <filesystem>
#include <string_view>

namespace kelvaro::support {

// Creates the folder (prefix followed by random letters) and answers its
// absolute, canonical path. Raises std::runtime_error when none can be made.
std::filesystem::path makeScratchDir(std::string_view prefix);

} // namespace kelvaro::support
