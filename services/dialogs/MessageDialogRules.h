#pragma once

// The platform-independent rules of the message-dialog factories: the button
// list, which button is the default and which the cancel one, the default
// captions and icons of the types, and a layout that both the desktop and the
// headless factory fill in with their own measurements.

#include "services/dialogs/MessageDialogTypes.h"
#include "services/dialogs/MessageForm.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvaro {

struct ButtonInfo {
    MsgDlgBtn button;
    const char* name;
    const char* caption;
    int modalResult;
};

// The list entry of a button.
const ButtonInfo& buttonInfo(MsgDlgBtn button);
// The members of a set, in list order.
std::vector<MsgDlgBtn> buttonsOf(MsgDlgButtons buttons);

// OK, else Yes, else Retry, else none.
std::optional<MsgDlgBtn> defaultButtonOf(MsgDlgButtons buttons);
// Cancel, else No, else OK, else none.
std::optional<MsgDlgBtn> cancelButtonOf(MsgDlgButtons buttons);

// A type's caption: "Warning", "Error", "Information", "Confirm", or the
// application's title for the custom type. Raises EInvalidArgument for a value
// above the custom type.
std::string defaultCaptionOf(MsgDlgType type);
DialogIcon iconOf(MsgDlgType type);
bool isValidDialogType(MsgDlgType type);

// The standard caption and modal result of a picture-button kind.
const char* kindCaption(TBitBtnKind kind);
int kindModalResult(TBitBtnKind kind);

// The limits of every platform's layout, in pixels: the text wraps at half the
// screen's width, but never narrower than narrowestWrapWidth, and no button is
// narrower than narrowestButtonWidth.
inline constexpr int narrowestWrapWidth = 240;
inline constexpr int narrowestButtonWidth = 75;

// The width a dialog's text wraps at on a screen that wide.
int messageWrapWidth(int screenWidth);

// Sizes that a platform measures; the standard layout places the controls from
// them. All figures are pixels.
struct MessageFormMetrics {
    int margin = 8;
    int iconSize = 32;
    int iconTextGap = 12;
    int textWidth = 0;
    int textHeight = 0;
    int textButtonGap = 16;
    int buttonWidth = narrowestButtonWidth;
    int buttonHeight = 25;
    int buttonGap = 8;
};

// Fills an empty form with the image, the label and the plain buttons, gives it
// the type's caption, and lays it out: the buttons centred in one row below the
// text. The form's bounds become its client size. The factory's focus is on the
// default button.
void buildStandardMessageForm(
    MessageForm& form, const std::string& text, MsgDlgButtons buttons, const MessageFormMetrics& metrics);

// A caption as the user sees it: "&&" shows as '&', a single '&' marks the next
// character as the accelerator and is not shown.
std::string displayTextOf(const std::string& caption);

} // namespace kelvaro
