#pragma once

// What stands under a file name, in the words a message to the player uses:
// the help file and the word list both refuse whatever is not a plain file,
// and say what it is.

#include <filesystem>
#include <string>

namespace kelvaro {

// "a folder", "a named pipe", "a device", "a socket" or "no plain file".
std::string fileKindName(std::filesystem::file_type type);

// The kind of an opened file, from the mode that fstat gave for it.
std::filesystem::file_type fileTypeOfMode(unsigned int mode);

} // namespace kelvaro
