#pragma once

// The system message box in the page: a modal <dialog> with the caption, the
// text and the style's buttons. The page cannot wait for the answer inside
// the call, so the box answers with the first button of its style, the answer
// of a box that nobody has pressed yet; the error reports the game shows this
// way need no other answer than OK.

#include "services/SystemMessageBox.h"

namespace kelvaro {

class WebMessageBox : public SystemMessageBox {
public:
    int show(const std::string& text, const std::string& caption, std::uint32_t style) override;
};

} // namespace kelvaro
