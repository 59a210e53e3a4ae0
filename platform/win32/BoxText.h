#pragma once

// The text of a system message box, shortened where the box would not fit on
// the screen: the box sizes itself to its text, and a word of thousands of
// letters would make it wider than any screen with its OK button beyond the
// edge. Lines are kept to a third of the work area's width, as on the
// desktop, and to as many as its height holds beside the box's title, icon
// and button.

#include <string>

namespace kelvaro {

std::wstring boxTextForScreen(const std::wstring& text);

} // namespace kelvaro
