/*
 * Passes text and caption to the page's script and returns at once: failed if the script shows no
 * box, otherwise the style's first answer.
 */
#include "platform/web/WebMessageBox.h"

#include <emscripten.h>

EM_JS(int, kelvaroPageShowBox, (const char* text, const char* caption),
    { return Module.kelvaroPage.showBox(UTF8ToString(text), UTF8ToString(caption)) ? 1 : 0; });

namespace kelvaro {

int WebMessageBox::show(const std::string& text, const std::string& caption, std::uint32_t style)
{
    if (kelvaroPageShowBox(text.c_str(), caption.c_str()) == 0)
        return MessageBoxAnswer::failed;
    return firstAnswerOf(style);
}

} // namespace kelvaro
