#include "platform/win32/Win32SystemMessageBox.h"

#include "platform/win32/BoxText.h"
#include "platform/win32/system/WideText.h"

#include <windows.h>

namespace kelvaro {

int Win32SystemMessageBox::show(const std::string& text, const std::string& caption, std::uint32_t style)
{
    try {
        const int answer = ::MessageBoxW(
            nullptr, boxTextForScreen(utf8ToWide(text)).c_str(), utf8ToWide(caption).c_str(), style);
        // The system's answers (IDOK 1 ... IDNO 7) are the program's; 0 is a failure.
        return answer;
    } catch (const EConvertError&) {
        return MessageBoxAnswer::failed;
    }
}

} // namespace kelvaro
