#pragma once

#include <QIcon>

namespace kelvaro {

// The program's icon in every size the program carries; null when it carries none.
QIcon programIcon();

} // namespace kelvaro
