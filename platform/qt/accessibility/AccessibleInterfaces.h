#pragma once

// The accessible interfaces of the program's own widgets: the tiles as push
// buttons, the scene as an image, and the windows marked as alerts. Installed
// before the first widget is made, since the toolkit keeps the interface it
// first built for a widget.

namespace kelvaro {

// Installs the factory once; later calls do nothing.
void installAccessibleInterfaces();

} // namespace kelvaro
