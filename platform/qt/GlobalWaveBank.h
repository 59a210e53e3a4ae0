#pragma once

// The game's sound routines on the program's global sound bank.

#include "game/WaveBank.h"
#include "sound/Wave.h"

namespace kelvaro {

class GlobalWaveBank final : public WaveBank {
public:
    std::uint16_t addWave(std::string_view name, const ResourceModule& module) override
    {
        return AddWave(name, module);
    }
    void playWave(std::uint16_t index) override { PlayWave(index); }
    void playWaveNoStop(std::uint16_t index) override { PlayWaveNoStop(index); }
    void stopWave() override { StopWave(); }
};

} // namespace kelvaro
