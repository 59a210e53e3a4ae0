/*
 * Measures a message dialog's text and button captions with the dialogs' own font on the screen's
 * device context, then builds the form from the figures. The text is wrapped at a width taken from
 * the screen's, while captions are measured as single lines. The device context is needed for the
 * measuring only and goes back before the form is made.
 */
#include "platform/win32/Win32DialogFactory.h"

#include "platform/win32/Win32MessageForm.h"
#include "platform/win32/system/WideText.h"
#include "services/Exceptions.h"
#include "services/dialogs/MessageDialogRules.h"

#include <algorithm>
#include <windows.h>

namespace kelvaro {

namespace {
// A picture button holds its 16-pixel picture, the gaps around it and the caption.
constexpr int buttonPicture = 16;
constexpr int buttonPadding = 24;

// The extent of a text in the dialogs' font, wrapped at width (0: one line).
SIZE textExtent(HDC dc, const std::wstring& text, int width)
{
    // When wrapping, DrawTextW keeps this width and grows the height, widening the rectangle only
    // for a word that does not fit.
    RECT r { 0, 0, width > 0 ? width : 0, 0 };
    const UINT format
        = DT_CALCRECT | DT_LEFT | DT_TOP | DT_NOPREFIX | (width > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    return { r.right - r.left, r.bottom - r.top };
}
} // namespace

std::unique_ptr<MessageForm> Win32DialogFactory::createMessageDialog(
    const std::string& text, MsgDlgType type, MsgDlgButtons buttons)
{
    // Checked before the device context is taken, so this exception leaves nothing to give back.
    if (!isValidDialogType(type))
        throw EInvalidArgument("No such dialog type (" + std::to_string(static_cast<unsigned>(type)) + ")");
    HDC dc = ::GetDC(nullptr);
    if (dc == nullptr)
        throw EInvalidOperation("Message dialogs need the window system");
    HGDIOBJ previous = ::SelectObject(dc, static_cast<HFONT>(messageDialogFont()));
    TEXTMETRICW font {};
    ::GetTextMetricsW(dc, &font);

    MessageFormMetrics metrics;
    metrics.margin = 12;
    metrics.iconSize = ::GetSystemMetrics(SM_CXICON);
    metrics.iconTextGap = 12;
    metrics.buttonGap = 8;
    const int wrap = messageWrapWidth(::GetSystemMetrics(SM_CXSCREEN));
    const SIZE shown = textExtent(dc, utf8ToWide(displayTextOf(text)), wrap);
    metrics.textWidth = shown.cx + 2;
    metrics.textHeight = std::max<int>(shown.cy, font.tmHeight);
    // All buttons share the widest one's width: a caption of 90 pixels needs 90 + 16 + 24 = 130,
    // unless narrowestButtonWidth is larger.
    int buttonWidth = narrowestButtonWidth;
    for (const MsgDlgBtn member : buttonsOf(buttons)) {
        const SIZE caption = textExtent(dc, utf8ToWide(displayTextOf(buttonInfo(member).caption)), 0);
        buttonWidth = std::max<int>(buttonWidth, caption.cx + buttonPicture + buttonPadding);
    }
    metrics.buttonWidth = buttonWidth;
    metrics.buttonHeight = std::max<int>(metrics.buttonHeight, font.tmHeight + 10);
    ::SelectObject(dc, previous);
    ::ReleaseDC(nullptr, dc);

    auto form = std::make_unique<Win32MessageForm>(type);
    buildStandardMessageForm(*form, text, buttons, metrics);
    return form;
}

} // namespace kelvaro
