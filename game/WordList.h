#pragma once

// The list of Magic Words: the built-in list, or the lines of "wlist.txt".
//
// Text that starts with a UTF-16 byte-order mark (FF FE or FE FF, what Windows
// editors save as "Unicode") is decoded as UTF-16 of that byte order. Other
// text is decoded as UTF-8 where the whole input is valid UTF-8, else as
// Windows-1252. One entry is one line, one character one Unicode code point.
// Entries are kept whole, however wide. The entries share one UTF-8 buffer, each
// ended by one LF, with a 32-bit offset for every 32 entries. A file is read
// in pieces of a fixed size straight into that buffer (UTF-16 decoded on the
// way), so reading costs the text itself, an offset for 32 lines and one
// piece; a Windows-1252 file is decoded once more at the end.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/Exceptions.h"
#include "services/MemoryFiles.h"

namespace kelvaro {

// A file that exists but cannot be opened or read.
class EFOpenError : public Exception {
    using Exception::Exception;
};

class WordList {
public:
    // The largest word file read. A list of a few hundred thousand words, as
    // large as the largest dictionaries, takes a few MB, and the list of a
    // guessing game far less; the limit leaves room to spare, while the costliest
    // file under it (16 million empty lines) takes 16 MiB of text and 2 MiB of
    // offsets, no more than 64 MiB at its peak, and loads in a fraction of a
    // second. Anything larger is refused.
    static constexpr std::size_t maxFileBytes = std::size_t { 16 } << 20U;

    // Parses text as described above: lines end with CR LF, LF or CR (LF CR is
    // two breaks); a break at the very end adds no entry; empty lines count.
    // Raises EReadError for text longer than maxFileBytes.
    static WordList parse(std::span<const std::uint8_t> bytes);

    // Replaces the list by the lines of the file if something other than a
    // folder stands under that name, and answers whether it did. The list is
    // emptied before the file is read, so a file that cannot be read leaves it
    // empty and raises EFOpenError "Cannot open file <name>" (followed by the
    // cause where it is known: a named pipe, a device or a socket is no word
    // list, and is never read), and a file longer than maxFileBytes leaves it
    // empty and raises EReadError naming the file and the limit, before more than
    // the limit and one piece of it has been read. Where the platform has
    // installed memory files (services/MemoryFiles.h), the file is the one held
    // under that name, judged alike: none is no file, one that cannot be
    // opened raises EFOpenError, and one whose stated size is over the limit
    // raises EReadError; the read takes the file out of the set, so its bytes
    // are freed once it has been read, and a second read finds no file.
    bool replaceFromFile(const std::filesystem::path& name);

    std::size_t count() const { return m_count; }
    // The entry at the index, or the empty entry when the index lies outside.
    std::u32string entry(std::size_t index) const;
    std::string_view entryUtf8(std::size_t index) const;

    // A uniformly random entry (random index 0 .. count - 1; index 0 for an empty list).
    std::u32string pick() const;

private:
    void clear();
    // replaceFromFile for a file held in memory, or none (null).
    bool replaceFromHeldFile(const std::filesystem::path& name, const MemoryFiles::File* file);

    // Counts the entries of m_text and notes where each block of them starts.
    void index();

    // An entry is found from the start of its block, past the LFs of the
    // entries before it in the block: few enough to find fast, and one offset
    // for this many entries keeps even a file of empty lines small.
    static constexpr std::size_t entriesPerBlock = 32;

    // The entries' text, UTF-8, each entry followed by one LF (the text holds
    // no other LF, nor any CR).
    std::string m_text;
    // Where entries 0, entriesPerBlock, 2 * entriesPerBlock, ... start in
    // m_text; one offset when the list is empty. 32 bits hold any offset:
    // the text of the longest file read, decoded, is at most three times
    // maxFileBytes.
    std::vector<std::uint32_t> m_blockStarts;
    std::size_t m_count = 0;
};

} // namespace kelvaro
