#pragma once

// The UTF-16 code units that the dialogs' text cutting looks at: the
// ellipsis that stands for what was cut, and the two halves of a surrogate
// pair, which a cut must never separate.

namespace kelvaro {

inline constexpr char16_t ellipsis = u'\u2026';

constexpr bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace kelvaro
