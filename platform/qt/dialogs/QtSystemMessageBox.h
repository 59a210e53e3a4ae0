#pragma once

// The desktop's system message box: a plain QMessageBox with the critical icon,
// text and caption shown exactly as given, buttons after the style bits. It
// also serves the last-resort report after the platform has stopped: without
// an application object it makes a short-lived one when a display can be had,
// and otherwise writes the box to standard error.

#include "services/SystemMessageBox.h"

namespace kelvaro {

class QtSystemMessageBox final : public SystemMessageBox {
public:
    int show(const std::string& text, const std::string& caption, std::uint32_t style) override;
};

} // namespace kelvaro
