// The program's own window, built from the embedded resources. Kept apart so
// that tests, which build the window from fixtures, need not embed them.
#include "game/TfMain.h"
#include "resources/Resources.h"

namespace kelvaro {

TfMain::TfMain(WindowLayer& window)
    : TfMain(window, programModule())
{
}

} // namespace kelvaro
