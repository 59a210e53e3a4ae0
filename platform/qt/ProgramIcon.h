#pragma once

#include <QIcon>

namespace kelvaro {

// The program's icon in the sizes a window needs; null when the program carries
// none. Built once at start-up, as the application's icon, which every window
// and box inherits.
QIcon programIcon();

} // namespace kelvaro
