// The program's file and folder on Linux: the kernel's link to the running
// program file names it, and chdir makes its folder current.
#include "services/Environment.h"

#include "services/Exceptions.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace kelvaro {

namespace {
constexpr const char* selfLink = "/proc/self/exe";
constexpr std::size_t firstPathBuffer = 256;
// No path of the system is longer; a link that keeps filling the buffer
// beyond this is taken as an error rather than followed for ever.
constexpr std::size_t largestPathBuffer = 1U << 20U;
// The kernel's mark on the link of a program file that has been deleted.
constexpr std::string_view deletedSuffix = " (deleted)";
} // namespace

std::string ProgramPath()
{
    std::vector<char> buffer(firstPathBuffer);
    for (;;) {
        const ssize_t length = ::readlink(selfLink, buffer.data(), buffer.size());
        if (length < 0) {
            const int error = errno;
            throw EInOutError(
                std::string("Cannot read the program's path from ") + selfLink + ": " + std::strerror(error));
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(length));
            // A program file deleted while it runs is still reported, with a
            // suffix that is no part of its path.
            if (path.ends_with(deletedSuffix))
                path.resize(path.size() - deletedSuffix.size());
            return path;
        }
        if (buffer.size() >= largestPathBuffer)
            throw EInOutError(std::string("The program's path in ") + selfLink + " is too long");
        buffer.resize(buffer.size() * 2);
    }
}

void EnterProgramFolder()
{
    const std::string path = ProgramPath();
    const std::string folder = ProgramFolder(path);
    if (folder.empty())
        throw EInOutError("The program's path " + path + " names no folder");
    if (::chdir(folder.c_str()) != 0) {
        const int error = errno;
        throw EInOutError(
            "Cannot make the program's folder " + folder + " the current folder: " + std::strerror(error));
    }
}

} // namespace kelvaro
