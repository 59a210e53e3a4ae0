#pragma once

// The sound bank's module over a simulated output: for as long as the object
// lives, the output is the program's audio output and the bank's table exists,
// so the game plays its real sounds into the output's events. One at a time per
// process, as the bank is one.

namespace kelvaro {

class SimAudioOutput;

class SimSoundModule {
public:
    // Installs the output (which must outlive the object) and starts the bank.
    explicit SimSoundModule(SimAudioOutput& output);
    // Stops the bank, which stops any sound and frees every wave, and then
    // installs the silent output again.
    ~SimSoundModule();
    SimSoundModule(const SimSoundModule&) = delete;
    SimSoundModule& operator=(const SimSoundModule&) = delete;
};

} // namespace kelvaro
