#pragma once

// A stream over a file, opened for reading or created (truncated) for writing.

#include "tables/TStream.h"

#include <cstdio>
#include <filesystem>

namespace kelvaro {

enum class FileMode { OpenRead, Create };

class TFileStream : public TStream {
public:
    // Raises EInOutError when the file cannot be opened or created.
    TFileStream(const std::filesystem::path& path, FileMode mode);
    ~TFileStream() override;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;

private:
    std::FILE* m_file = nullptr;
};

} // namespace kelvaro
