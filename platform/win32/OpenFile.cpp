#include "services/OpenFile.h"

#include <string>

namespace kelvaro {

std::FILE* openFile(const std::filesystem::path& path, const char* mode)
{
    // The mode is ASCII: each character widens to itself.
    std::wstring wideMode;
    for (const char* c = mode; *c != '\0'; ++c)
        wideMode.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    return ::_wfopen(path.c_str(), wideMode.c_str());
}

} // namespace kelvaro
