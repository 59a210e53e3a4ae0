#pragma once

// Conversions between the program's UTF-8 text and the UTF-16 text of the
// Windows calls. Text that does not convert (an unpaired surrogate, broken
// UTF-8) raises EConvertError instead of being changed on the way.

#include <string>
#include <string_view>

#include "services/Exceptions.h"

namespace kelvaro {

class EConvertError : public Exception {
    using Exception::Exception;
};

std::wstring utf8ToWide(std::string_view text);
// Code points above U+FFFF become surrogate pairs; lone surrogates and values
// past U+10FFFF become U+FFFD, as a label shows them.
std::wstring utf32ToWide(std::u32string_view text);
std::string wideToUtf8(std::wstring_view text);

} // namespace kelvaro
