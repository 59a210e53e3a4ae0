#pragma once

// The sim over the program's own resources and its real sound bank, playing
// through a simulated audio output whose clock moves 100 ms with every tick and
// whose events are printed as they happen. Installs the output and starts the
// sound bank's module for its lifetime; one at a time per process.

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/headless/SimAudioOutput.h"
#include "platform/headless/SimSoundModule.h"
#include "platform/headless/sim/SimDriver.h"

namespace kelvaro {

class ProgramSim {
public:
    explicit ProgramSim(std::ostream& out);
    ~ProgramSim();
    ProgramSim(const ProgramSim&) = delete;
    ProgramSim& operator=(const ProgramSim&) = delete;

    SimDriver& driver() { return *m_driver; }
    SimAudioOutput& audio() { return m_audio; }

private:
    SimAudioOutput m_audio;
    // Started before the driver exists, stopped after it has gone.
    SimSoundModule m_sound;
    std::optional<SimDriver> m_driver;
};

} // namespace kelvaro
