#pragma once

// The system message box on Windows: MessageBoxW without an owner window. The
// style bits of the program's boxes are the system's own, so they pass as they are.

#include "services/SystemMessageBox.h"

namespace kelvaro {

class Win32SystemMessageBox final : public SystemMessageBox {
public:
    int show(const std::string& text, const std::string& caption, std::uint32_t style) override;
};

} // namespace kelvaro
