/*
 * Installs the output before the bank starts and removes it only after the bank has shut down.
 */
#include "platform/headless/SimSoundModule.h"

#include "platform/headless/SimAudioOutput.h"
#include "sound/Wave.h"

namespace kelvaro {

SimSoundModule::SimSoundModule(SimAudioOutput& output)
{
    installAudioOutput(&output);
    InitWaveModule();
}

SimSoundModule::~SimSoundModule()
{
    DoneWaveModule();
    installAudioOutput(nullptr);
}

} // namespace kelvaro
