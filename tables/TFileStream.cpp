/*
 * Turns failed opens, writes and seeks on a C FILE into EInOutError, while a read just answers how
 * many bytes it got. The constructor opens the FILE, the destructor closes it, and all calls
 * between share its one position.
 */
#include "tables/TFileStream.h"

#include "services/Exceptions.h"
#include "services/OpenFile.h"

namespace kelvaro {

TFileStream::TFileStream(const std::filesystem::path& path, FileMode mode)
    : m_file(openFile(path, mode == FileMode::Create ? "w+b" : "rb"))
{
    // A throw here means the destructor never runs, so fclose is not reached with a null FILE.
    if (m_file == nullptr)
        throw EInOutError("Cannot open file " + path.string());
}

TFileStream::~TFileStream()
{
    std::fclose(m_file);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count)
{
    if (count <= 0)
        return 0;
    // A result below count means the end of the file or a read error; the caller cannot tell
    // which.
    return static_cast<std::int64_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), m_file));
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0)
        return 0;
    const auto written
        = static_cast<std::int64_t>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), m_file));
    if (written != count)
        throw EInOutError("Cannot write to a file");
    return written;
}

std::int64_t TFileStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    const int whence = origin == SeekOrigin::Beginning ? SEEK_SET
        : origin == SeekOrigin::Current                ? SEEK_CUR
                                                       : SEEK_END;
    if (std::fseek(m_file, static_cast<long>(offset), whence) != 0)
        throw EInOutError("Cannot seek in a file");
    return static_cast<std::int64_t>(std::ftell(m_file));
}

} // namespace kelvaro
