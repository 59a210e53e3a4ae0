// The main window's sound calls, made on the program's global wave table.
#include "sound/WaveBank.h"

#include "sound/Wave.h"

namespace kelvaro {

namespace {
class ProgramWaveBank final : public WaveBank {
public:
    std::uint16_t addWave(std::string_view name, const ResourceModule& module) override
    {
        return AddWave(name, module);
    }
    void playWave(std::uint16_t index) override { PlayWave(index); }
    void playWaveNoStop(std::uint16_t index) override { PlayWaveNoStop(index); }
    void stopWave() override { StopWave(); }
};
} // namespace

WaveBank& programWaveBank()
{
    static ProgramWaveBank bank;
    return bank;
}

} // namespace kelvaro
