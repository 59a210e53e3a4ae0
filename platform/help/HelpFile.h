#pragma once

// The help file beside the program: HTML that the help viewer lays out. It is
// outside input, so it is taken only when laying it out is sure to be quick:
// a regular file (never a folder, a named pipe or a device, which would block
// or never end), of at most maxBytes, whose markup nests no deeper than the
// limits below. The cost of laying out HTML grows faster than its size with the
// nesting of its elements (tables in tables in tables, thousands of nested
// lists or spans), with the number of its list items and pictures and with the
// length of its longest word; within these limits
// any file is laid out in a small fraction of a second.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "services/Exceptions.h"

namespace kelvaro {

// The help file cannot be shown; the message says why, as a clause that follows
// "cannot be shown: " (for instance "it is larger than 32 KB, ...").
class EHelpFileRefused : public Exception {
    using Exception::Exception;
};

class HelpFile {
public:
    // The most a help file may hold. The program's own help is about 5 KB; the
    // longest word such a file can hold still lays out at once.
    static constexpr std::size_t maxBytes = 32 * 1024;
    // How deep elements may stand inside one another, and tables inside tables
    // (each table lays its cells out several times over, so the cost of tables
    // multiplies with their depth).
    static constexpr int maxNesting = 32;
    static constexpr int maxTableNesting = 3;
    // How many elements and pictures it may hold: the cost of list items and of
    // pictures grows with the square of their number. The program's own help
    // holds about 80 elements.
    static constexpr int maxElements = 2000;
    static constexpr int maxPictures = 200;

    // Reads the whole file, without waiting on whatever stands under the name.
    // Raises EHelpFileRefused when there is no such file, when it is not a
    // regular file, when it cannot be read, or when it is beyond the limits.
    // Where the platform has installed memory files (services/MemoryFiles.h),
    // the file is the one held under that name, judged alike.
    static std::string read(const std::filesystem::path& name);

    // Raises EHelpFileRefused when the markup nests deeper than the limits or
    // holds more elements or pictures.
    // Elements that cannot hold themselves (p, li, td and the like, which a new
    // one of the same kind closes) and empty ones (br, img) do not count.
    // A quote opens a quoted word only where a word begins (after a blank or
    // an attribute's '='), and an end tag has no words at all: the toolkit's
    // parser reads tags so, and a quote inside a word must not hide the '>'
    // that ends the tag.
    static void checkMarkup(std::string_view html);

    // The refusals, for a check of the parsed document to give in the same words.
    [[noreturn]] static void refuseTableNesting();
    [[noreturn]] static void refuseElementCount();
    [[noreturn]] static void refuseNesting();
    [[noreturn]] static void refusePictureCount();
};

} // namespace kelvaro
