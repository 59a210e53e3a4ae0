#pragma once

// The list of Magic Words: the built-in list, or the lines of "wlist.txt".
//
// Text is decoded as UTF-8 where the whole input is valid UTF-8, else as
// Windows-1252; one entry is one line, one character one Unicode code point.
// Entries are kept whole, however wide. The entries share one UTF-8 buffer with
// an offset per line; the text of a UTF-8 file is kept in the very buffer it was
// read into, so a file costs its size and one offset per line.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/Exceptions.h"

namespace kelvaro {

// A file that exists but cannot be opened or read.
class EFOpenError : public Exception {
    using Exception::Exception;
};

class WordList {
public:
    // Parses text as described above: lines end with CR LF, LF or CR (LF CR is
    // two breaks); a break at the very end adds no entry; empty lines count.
    static WordList parse(std::span<const std::uint8_t> bytes);

    // Replaces the list by the lines of the file if a regular file of that name
    // exists, and answers whether it did. The list is emptied before the file is
    // read, so a file that cannot be read leaves it empty and raises EFOpenError
    // "Cannot open file <name>".
    bool replaceFromFile(const std::filesystem::path& name);

    std::size_t count() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }
    // The entry at the index, or the empty entry when the index lies outside.
    std::u32string entry(std::size_t index) const;
    std::string_view entryUtf8(std::size_t index) const;

    // A uniformly random entry (random index 0 .. count - 1; index 0 for an empty list).
    std::u32string pick() const;

private:
    // Takes the bytes over: the entries of UTF-8 text are kept in the same buffer.
    void assign(std::string&& bytes);
    void clear();

    // The entries' text without their line breaks, UTF-8.
    std::string m_text;
    // Entry i is m_text[m_starts[i], m_starts[i + 1]); empty, or count + 1 offsets.
    std::vector<std::size_t> m_starts;
};

} // namespace kelvaro
