#pragma once

#include <filesystem>

#include "game/Bitmap32.h"
#include "services/Exceptions.h"

namespace kelvaro {

class PngWriteError : public Exception {
    using Exception::Exception;
};

// Writes the bitmap as an 8-bit RGB PNG file; raises PngWriteError when it cannot.
void writePng(const std::filesystem::path& file, const Bitmap32& bitmap);

} // namespace kelvaro
