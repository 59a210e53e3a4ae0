#pragma once

// The part of a box's text that a box of a bounded size could ever show, cut
// before anything measures or lays the text out: no character is narrower
// than a pixel nor a line lower than one, so a line shows at most as many
// characters at each end as the box has pixels across, and the text at most
// as many lines as it has pixels down. Whatever the box shows of the whole
// text it shows of this part too, and fitting this part costs what the box
// holds, not what the text holds (a word of 16 MiB in the end-of-game
// message, say). Combining marks and zero-width characters are the exception
// to the rule: they take no width of their own, so a text written with them
// (a word list in decomposed form, say) may be cut to fewer characters than
// its box has room for. The box then shows less than it could, never a text
// longer than it holds.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvaro {

// Lines are split at LF, and a CR before it stays with its line. A line of
// more than 2 * mostAcross + 1 characters keeps mostAcross characters at each
// end around an ellipsis (a surrogate pair is never cut, so one more may be
// kept). A text of more than mostLines lines keeps its first mostLines, an
// ellipsis line when any are left out between them and the last line, and its
// last line. Both bounds are taken as at least 1; a text that needs no cut
// comes back unchanged.
std::u16string visibleText(std::u16string_view text, std::size_t mostAcross, std::size_t mostLines);

} // namespace kelvaro
