#include "services/OpenFile.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace kelvaro {

std::FILE* openFile(const std::filesystem::path& path, const char* mode)
{
    // The mode is ASCII: each character widens to itself.
    std::wstring wideMode;
    for (const char* c = mode; *c != '\0'; ++c)
        wideMode.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    std::FILE* file = ::_wfopen(path.c_str(), wideMode.c_str());
    // No open waits on Windows; what was opened is still looked at, so that
    // only a plain file (no device such as CON or NUL) is handed on.
    struct _stat64 info { };
    if (file != nullptr
        && (::_fstat64(::_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

} // namespace kelvaro
