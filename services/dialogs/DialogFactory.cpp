/*
 * Keeps one process-wide pointer to the factory in use; it stays null until one is installed.
 */
#include "services/dialogs/DialogFactory.h"

namespace kelvaro {

namespace {
DialogFactory* g_factory = nullptr;
}

void installDialogFactory(DialogFactory* factory)
{
    g_factory = factory;
}

DialogFactory* installedDialogFactory()
{
    return g_factory;
}

} // namespace kelvaro
