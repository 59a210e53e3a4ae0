// Feeds arbitrary bytes to the RIFF WAVE reader. It must either raise
// EInvalidWave or return a wave whose data lie inside the input and whose format
// is consistent; anything else (a crash, a read outside, another exception) is a
// fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "sound/RiffWave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> image(data, size);
    try {
        const auto wave = kelvaro::parseRiffWave(image);
        const bool inside = wave.data.empty()
            || (wave.data.data() >= data && wave.data.data() + wave.data.size() <= data + size);
        if (!inside || wave.format.byteRate == 0 || wave.format.blockAlign == 0)
            std::abort();
        unsigned sum = 0;
        for (auto b : wave.data)
            sum += b;
        static_cast<void>(sum);
        static_cast<void>(wave.durationMicroseconds());
    } catch (const kelvaro::EInvalidWave&) {
    }
    return 0;
}
