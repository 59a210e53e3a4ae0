// The program's file and folder on Windows: the system names the file of the
// program's own module, and SetCurrentDirectoryW makes its folder current.
#include "services/Environment.h"

#include "platform/win32/system/WideText.h"
#include "services/Exceptions.h"

#include <string>
#include <windows.h>

namespace kelvaro {

namespace {
constexpr DWORD firstPathBuffer = MAX_PATH;
// Long paths (\\?\ prefixed) reach 32,767 characters; a name that keeps
// filling a buffer beyond that is taken as an error.
constexpr DWORD largestPathBuffer = 1U << 16U;

std::wstring programPathWide()
{
    std::wstring buffer(firstPathBuffer, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            throw EInOutError("Cannot read the program's path: error " + std::to_string(::GetLastError()));
        // A name that fills the buffer exactly has been cut off.
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        if (buffer.size() >= largestPathBuffer)
            throw EInOutError("The program's path is too long");
        buffer.resize(buffer.size() * 2);
    }
}
} // namespace

std::string ProgramPath()
{
    try {
        return wideToUtf8(programPathWide());
    } catch (const EConvertError&) {
        throw EInOutError("The program's path has a name that cannot be written in UTF-8");
    }
}

void EnterProgramFolder()
{
    const std::string path = ProgramPath();
    const std::string folder = WindowsProgramFolder(path);
    if (folder.empty())
        throw EInOutError("The program's path " + path + " names no folder");
    if (::SetCurrentDirectoryW(utf8ToWide(folder).c_str()) == 0) {
        const DWORD error = ::GetLastError();
        throw EInOutError("Cannot make the program's folder " + folder + " the current folder: error "
            + std::to_string(error));
    }
}

} // namespace kelvaro
