#pragma once

// The help viewer of the Windows program: the help file is HTML whose topics
// carry the anchors "context-<n>", so it opens in the player's web browser
// (the program the system runs for .html files) at the topic of the context.
// A file that is missing, or a system without a browser, is reported to the
// player in a box, and the game goes on.

#include <string>

namespace kelvaro {

// Opens fileName (a bare name is looked for in the current folder) at the
// topic of the context; answers whether a browser was started.
bool openHelpInBrowser(const std::string& fileName, int context);

// The anchor of a help context's topic.
std::string helpAnchorFor(int context);

} // namespace kelvaro
