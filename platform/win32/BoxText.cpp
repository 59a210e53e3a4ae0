/*
 * Measures text in the font the system uses for message boxes, turns the work area into a greatest
 * line width and line count, and lets shortenedText do the cutting with those limits.
 */
#include "platform/win32/BoxText.h"

#include "services/dialogs/ShortenedText.h"

#include <algorithm>
#include <windows.h>

namespace kelvaro {

namespace {
// What a message box takes beside its text lines: the title bar, the
// margins, the button and the space around it, with room to spare.
constexpr int aroundTheText = 160;
} // namespace

std::wstring boxTextForScreen(const std::wstring& text)
{
    RECT work {};
    // If the work area cannot be read, the whole primary screen stands in for it.
    if (::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) == 0)
        work = { 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN) };
    NONCLIENTMETRICSW metrics {};
    // The system reads the structure's size from cbSize, so it is set before the call.
    metrics.cbSize = sizeof metrics;
    HFONT font = nullptr;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != 0)
        font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = ::GetDC(nullptr);
    if (dc == nullptr) {
        if (font != nullptr)
            ::DeleteObject(font);
        return text;
    }
    // Without a font of its own the measure uses the one already in the device context.
    HGDIOBJ previous = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRICW fontMetrics {};
    ::GetTextMetricsW(dc, &fontMetrics);
    const auto width = [dc](std::u16string_view line) {
        SIZE size {};
        ::GetTextExtentPoint32W(
            dc, reinterpret_cast<const wchar_t*>(line.data()), static_cast<int>(line.size()), &size);
        return static_cast<int>(size.cx);
    };
    const int maxWidth = std::max(1, static_cast<int>(work.right - work.left) / 3);
    // A work area 1040 pixels high with lines of 20 gives (1040 - 160) / 20 = 44 lines; the floor
    // of 1 prevents a division by zero.
    const int maxLines = (static_cast<int>(work.bottom - work.top) - aroundTheText)
        / std::max<int>(1, fontMetrics.tmHeight + fontMetrics.tmExternalLeading);
    const std::u16string shown
        = shortenedText(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()),
            width, maxWidth, maxLines);
    // The font must leave the device context before it can be deleted.
    if (previous != nullptr)
        ::SelectObject(dc, previous);
    ::ReleaseDC(nullptr, dc);
    if (font != nullptr)
        ::DeleteObject(font);
    return std::wstring(reinterpret_cast<const wchar_t*>(shown.data()), shown.size());
}

} // namespace kelvaro
