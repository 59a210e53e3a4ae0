#pragma once

// The UTF-16 code units that the dialogs' text cutting looks at: the
// ellipsis that stands for what was cut, and the two halves of a surrogate
// pair (services/CodePoints.h), which a cut must never separate.

#include "services/CodePoints.h"

namespace kelvaro {

inline constexpr char16_t ellipsis = u'\u2026';

} // namespace kelvaro
