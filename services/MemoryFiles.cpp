/*
 * Stores files by name in an ordered map and keeps one process-wide pointer to the installed set.
 */
#include "services/MemoryFiles.h"

#include <algorithm>
#include <utility>

namespace kelvaro {

namespace {
MemoryFiles* g_installedFiles = nullptr;
} // namespace

MemoryFiles::MemoryFiles(std::string folder)
    : m_folder(std::move(folder))
{
}

MemoryFiles::File& MemoryFiles::hold(std::string name, File file)
{
    // Done before the move below gives file away: 5 bytes stated as 0 become 5, a larger figure
    // stays.
    file.statedSize = std::max<std::uint64_t>(file.statedSize, file.bytes.size());
    // Map nodes stay put, so this reference survives later insertions, until take erases the
    // entry.
    return m_files.insert_or_assign(std::move(name), std::move(file)).first->second;
}

const MemoryFiles::File* MemoryFiles::find(std::string_view name) const
{
    const auto found = m_files.find(name);
    return found == m_files.end() ? nullptr : &found->second;
}

std::optional<MemoryFiles::File> MemoryFiles::take(std::string_view name)
{
    const auto found = m_files.find(name);
    if (found == m_files.end())
        return std::nullopt;
    // Moved out first, because erase destroys the node that found points to.
    std::optional<File> file(std::move(found->second));
    m_files.erase(found);
    return file;
}

void installMemoryFiles(MemoryFiles* files)
{
    g_installedFiles = files;
}

MemoryFiles* installedMemoryFiles()
{
    return g_installedFiles;
}

} // namespace kelvaro
