/*
 * Converts text between UTF-8, UTF-32 and UTF-16. The two conversions done by the system share
 * their steps: empty text returns early, the length must fit an int, a first call without a buffer
 * checks the text and counts the output, and a second fills a string of that size. utf32ToWide()
 * encodes by hand and replaces invalid values rather than throwing.
 */
#include "platform/win32/system/WideText.h"

#include "services/CodePoints.h"

#include <limits>
#include <windows.h>

namespace kelvaro {

namespace {
// The conversion calls count in int.
void requireIntSize(std::size_t size)
{
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw EConvertError("The text is too long to convert");
}
} // namespace

std::wstring utf8ToWide(std::string_view text)
{
    // MultiByteToWideChar fails for a length of 0, which would be reported as broken UTF-8.
    if (text.empty())
        return {};
    requireIntSize(text.size());
    const int size = static_cast<int>(text.size());
    // With an explicit size no terminating null is counted: the four bytes of U+1F600 give 2.
    const int needed = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (needed <= 0)
        throw EConvertError("The text is not valid UTF-8");
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), needed);
    return wide;
}

std::wstring utf32ToWide(std::u32string_view text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (char32_t c : text) {
        if (!isScalarValue(c))
            c = replacementCharacter;
        if (c < firstSupplementary) {
            wide.push_back(static_cast<wchar_t>(c));
            continue;
        }
        // U+1F600 becomes 0xD83D followed by 0xDE00.
        wide.push_back(static_cast<wchar_t>(highSurrogateOf(c)));
        wide.push_back(static_cast<wchar_t>(lowSurrogateOf(c)));
    }
    return wide;
}

std::string wideToUtf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    requireIntSize(text.size());
    const int size = static_cast<int>(text.size());
    // The last two arguments must be null for CP_UTF8, or the call fails.
    const int needed = ::WideCharToMultiByte(
        CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        throw EConvertError("The text is not valid UTF-16");
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(
        CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

} // namespace kelvaro
