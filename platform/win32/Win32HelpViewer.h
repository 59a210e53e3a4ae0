#pragma once

// The help viewer of the Windows program: the help file is HTML whose topics
// carry the anchors "context-<n>", so it opens in the player's web browser
// (the program the system runs for .html files) at the topic of the context.
//
// A browser is handed a plain path, which every launcher takes (Windows'
// shell as much as Wine's, which passes it on to the host's browser), and no
// URL fragment, which launchers mangle or drop. So the help is copied as
// Kelvaro.html into a folder of the running program's own (its process id in
// the name, so that two copies never overwrite each other's pages) under the
// system's temporary folder, beside one small page per topic that sends the
// browser on to its anchor by a link relative to that folder; the browser is
// handed the topic's page. However long the program's own folder, the paths
// handed on are short; the folder is removed as the program ends. A missing
// or refused help file, a folder that cannot be written and a system with
// nothing to open web pages are each reported to the player in a box, and
// the game goes on.

#include <filesystem>
#include <string>

namespace kelvaro {

// Opens fileName (a bare name is looked for in the current folder) at the
// topic of the context; answers whether the pages were handed on to start
// the browser, which a thread of its own does, so that the caller never
// waits on it. A browser that cannot be started is told in a box later,
// from the caller's thread's message loop.
bool openHelpInBrowser(const std::string& fileName, int context);

// The folder of a process's help pages under the temporary folder.
std::filesystem::path helpFolderFor(const std::filesystem::path& temporary, unsigned long processId);

// This process's folder of help pages; empty when the system has no
// temporary folder.
std::filesystem::path helpFolderOfThisProcess();

// Removes this process's folder of help pages, as far as it can: called as
// the program ends.
void removeHelpPages();

// The anchor of a help context's topic.
std::string helpAnchorFor(int context);

// Writes the help text and the topic's page into the folder (made if
// missing) and answers the topic page's path; raises Exception naming what
// could not be written.
std::filesystem::path writeHelpPages(
    const std::filesystem::path& folder, const std::string& helpText, int context);

} // namespace kelvaro
