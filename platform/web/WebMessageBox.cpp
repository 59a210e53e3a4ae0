/*
 * Turns the style's icon bits into a name, passes it with both texts to the page's script, and
 * returns without waiting for a press.
 */
#include "platform/web/WebMessageBox.h"

#include <emscripten.h>

// UTF8ToString makes script strings of the texts, so the box can outlive the caller's buffers.
EM_JS(int, kelvaroPageShowBox, (const char* text, const char* caption, const char* icon), {
    return Module.kelvaroPage.showBox(UTF8ToString(text), UTF8ToString(caption), UTF8ToString(icon)) ? 1 : 0;
});

namespace kelvaro {

namespace {

// The icon the style asks for, by the name the page's style sheet knows it by.
const char* iconName(std::uint32_t style)
{
    // Masking drops the button bits: ok | iconExclamation still gives "warning".
    switch (style & MessageBoxStyle::iconMask) {
    case MessageBoxStyle::iconHand:
        return "error";
    case MessageBoxStyle::iconQuestion:
        return "question";
    case MessageBoxStyle::iconExclamation:
        return "warning";
    case MessageBoxStyle::iconAsterisk:
        return "information";
    default:
        return "";
    }
}

} // namespace

int WebMessageBox::show(const std::string& text, const std::string& caption, std::uint32_t style)
{
    if (kelvaroPageShowBox(text.c_str(), caption.c_str(), iconName(style)) == 0)
        return MessageBoxAnswer::failed;
    return firstAnswerOf(style);
}

} // namespace kelvaro
