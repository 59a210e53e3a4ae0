#pragma once

// Files that a platform without a file system of its own hands the program by
// name. The page fetches its word list and its help file from its server and
// holds them here, and the word list and the help file are then read from
// here instead of from the disk. Where no set is installed (the desktop, the
// Windows program, kelvaro-sim and the tests) those reads go to the real files.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaro {

class MemoryFiles {
public:
    // One file as the platform holds it.
    struct File {
        std::string bytes;
        // The size the file states; never less than bytes.size(). A platform
        // that stopped reading an answer once it went past a reader's limit
        // keeps none of it and states a size over that limit, so that the
        // reader refuses the file by its size, as it refuses a large file on
        // disk before reading it.
        std::uint64_t statedSize = 0;
        // False for a file that is there but cannot be opened: an answer that
        // failed or was refused.
        bool readable = true;
    };

    // folder: where the files are, as the messages about them name it.
    explicit MemoryFiles(std::string folder);

    const std::string& folder() const { return m_folder; }
    // Holds the file under the name, in place of one held before, and answers
    // it, so that a platform can fill in its bytes where they will stay. A
    // stated size below the bytes' own is raised to theirs.
    File& hold(std::string name, File file);
    // The file held under exactly that name, or null.
    const File* find(std::string_view name) const;
    // Takes the file held under exactly that name out of the set, for a
    // reader that reads it once and lets its bytes go when it is done; none
    // when there is no such file.
    std::optional<File> take(std::string_view name);

private:
    std::string m_folder;
    std::map<std::string, File, std::less<>> m_files;
};

// Selects the files that the word list and the help file are read from;
// nullptr selects the real file system. The set is not owned; the word list
// takes its file out of it when it reads it.
void installMemoryFiles(MemoryFiles* files);
// The installed set, or null when the program reads its real files.
MemoryFiles* installedMemoryFiles();

} // namespace kelvaro
