#pragma once

// A box's text shortened until it fits on the screen, for boxes that size
// themselves to their text (the system's message box among them): a line too
// wide keeps its beginning and its end around an ellipsis, and a text of too
// many lines keeps its first lines, an ellipsis line and its last line. Only
// what is shown is shortened; whoever shows it keeps the whole text too, for
// the clipboard and for screen readers where the platform lets them have it.

#include <functional>
#include <string>
#include <string_view>

namespace kelvaro {

// The width in pixels of one line of text, as the box's font draws it.
using LineWidth = std::function<int(std::u16string_view)>;

// Lines are split at CR LF or LF and joined again with CR LF. maxLines is
// taken as at least 3, and a line as at least its first and last character.
// Only the part of the text that a box maxWidth pixels wide and maxLines
// high could show (VisibleText.h) is ever copied or measured, so a line of
// millions of characters costs no more than one as wide as the screen.
std::u16string shortenedText(std::u16string_view text, const LineWidth& width, int maxWidth, int maxLines);

} // namespace kelvaro
