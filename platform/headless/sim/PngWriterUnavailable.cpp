// The PNG writer of a build without libpng (the Windows and the emscripten
// builds): a frame cannot be written, and the script is told so.
#include "platform/headless/sim/PngWriter.h"

namespace kelvaro {

void writePng(const std::filesystem::path& file, const Bitmap32&)
{
    throw PngWriteError("Cannot write " + file.string() + ": this program is built without PNG output");
}

} // namespace kelvaro
