#include "services/MemoryFiles.h"

#include <algorithm>
#include <utility>

namespace kelvaro {

namespace {
const MemoryFiles* g_installedFiles = nullptr;
} // namespace

MemoryFiles::MemoryFiles(std::string folder)
    : m_folder(std::move(folder))
{
}

MemoryFiles::File& MemoryFiles::hold(std::string name, File file)
{
    file.statedSize = std::max<std::uint64_t>(file.statedSize, file.bytes.size());
    return m_files.insert_or_assign(std::move(name), std::move(file)).first->second;
}

const MemoryFiles::File* MemoryFiles::find(std::string_view name) const
{
    const auto found = m_files.find(name);
    return found == m_files.end() ? nullptr : &found->second;
}

void installMemoryFiles(const MemoryFiles* files)
{
    g_installedFiles = files;
}

const MemoryFiles* installedMemoryFiles()
{
    return g_installedFiles;
}

} // namespace kelvaro
