#include "sound/AudioOutput.h"

namespace kelvaro {

namespace {
// Used until a platform installs its output: every sound is skipped.
class SilentOutput final : public AudioOutput {
public:
    bool play(std::span<const std::uint8_t>, std::uint16_t) override { return false; }
    void stop() override { }
    bool isPlaying() const override { return false; }
};

SilentOutput g_silent;
AudioOutput* g_output = &g_silent;
} // namespace

AudioOutput& audioOutput()
{
    return *g_output;
}

void installAudioOutput(AudioOutput* output)
{
    g_output = output != nullptr ? output : &g_silent;
}

} // namespace kelvaro
