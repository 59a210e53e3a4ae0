// The PNG writer of builds without libpng (the emscripten build of the test
// suites): every frame file is refused with an error that says why.
#include "platform/headless/sim/PngWriter.h"

namespace kelvaro {

void writePng(const std::filesystem::path& file, const Bitmap32&)
{
    throw PngWriteError("Cannot write " + file.string() + ": this build has no PNG writer");
}

} // namespace kelvaro
