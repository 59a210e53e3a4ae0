#pragma once

// The pictures of the dialogs, from the application style: the message icons of
// the dialog types and the pictures of the picture-button kinds.

#include "services/dialogs/MessageDialogTypes.h"

#include <QIcon>

class QStyle;

namespace kelvaro {

// A null icon for DialogIcon::None.
QIcon dialogIcon(const QStyle& style, DialogIcon icon);
// A null icon for bkCustom.
QIcon kindIcon(const QStyle& style, TBitBtnKind kind);

} // namespace kelvaro
