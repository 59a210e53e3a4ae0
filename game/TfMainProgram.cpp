// The program's own window, built from the embedded resources and playing
// through the global sound bank. Kept apart so that tests, which build the
// window from fixtures, need neither.
#include "game/TfMain.h"
#include "game/WaveBank.h"
#include "resources/Resources.h"

namespace kelvaro {

TfMain::TfMain(WindowLayer& window)
    : TfMain(window, programModule(), programWaveBank())
{
}

} // namespace kelvaro
