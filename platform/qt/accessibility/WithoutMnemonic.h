#pragma once

// Captions as a screen reader says them, without the marks of their access
// keys.

#include <QString>

namespace kelvaro {

// The caption as it reads: "&Exit" is "Exit", "&&" an ampersand.
QString withoutMnemonic(const QString& caption);

} // namespace kelvaro
