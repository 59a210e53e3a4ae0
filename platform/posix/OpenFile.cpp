/*
 * Opens a C stream that the caller must close; null means failure.
 */
#include "services/OpenFile.h"

namespace kelvaro {

std::FILE* openFile(const std::filesystem::path& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

} // namespace kelvaro
