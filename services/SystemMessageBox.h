#pragma once

// The system's own message box: the last word when the program's dialogs cannot
// be built, and the box of the last-resort report of a failed start-up. The
// platform installs its implementation; until then (and whenever none is
// installed) the box is written to standard error and answered with OK.

#include "services/dialogs/MessageDialogTypes.h"

#include <cstdint>
#include <string>

namespace kelvaro {

// Style bits of the box, as the system message box takes them.
namespace MessageBoxStyle {
inline constexpr std::uint32_t ok = 0x0;
inline constexpr std::uint32_t okCancel = 0x1;
inline constexpr std::uint32_t abortRetryIgnore = 0x2;
inline constexpr std::uint32_t yesNoCancel = 0x3;
inline constexpr std::uint32_t yesNo = 0x4;
inline constexpr std::uint32_t retryCancel = 0x5;
inline constexpr std::uint32_t buttonsMask = 0xF;
inline constexpr std::uint32_t iconHand = 0x10;
inline constexpr std::uint32_t iconQuestion = 0x20;
inline constexpr std::uint32_t iconExclamation = 0x30;
inline constexpr std::uint32_t iconAsterisk = 0x40;
inline constexpr std::uint32_t iconMask = 0xF0;
inline constexpr std::uint32_t systemModal = 0x1000;
} // namespace MessageBoxStyle

// The answers of the box. They are the dialogs' modal results, so that a
// dialog that falls back to the box can return its answer as it stands.
namespace MessageBoxAnswer {
inline constexpr int failed = ModalResult::none;
inline constexpr int ok = ModalResult::ok;
inline constexpr int cancel = ModalResult::cancel;
inline constexpr int abort = ModalResult::abort;
inline constexpr int retry = ModalResult::retry;
inline constexpr int ignore = ModalResult::ignore;
inline constexpr int yes = ModalResult::yes;
inline constexpr int no = ModalResult::no;
} // namespace MessageBoxAnswer

class SystemMessageBox {
public:
    virtual ~SystemMessageBox() = default;
    // Shows the box modally, without an owner window, and returns the answer
    // (MessageBoxAnswer), or MessageBoxAnswer::failed when it could not be shown.
    // Text and caption are handed over whole, however long they are.
    virtual int show(const std::string& text, const std::string& caption, std::uint32_t style) = 0;
};

// Selects the box; nullptr selects the standard-error box. The box is not owned.
void installSystemMessageBox(SystemMessageBox* box);
SystemMessageBox& systemMessageBox();

// The box that writes "caption: text" to standard error and answers with the
// first button of its style.
SystemMessageBox& standardErrorMessageBox();

// The first button of a style's button group: the answer of a box that nobody
// can press.
int firstAnswerOf(std::uint32_t style);

} // namespace kelvaro
