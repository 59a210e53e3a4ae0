// Feeds arbitrary bytes through the word list's decoding and line splitting and
// checks what every list must satisfy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/Utf8.h"
#include "game/WordList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const kelvaro::WordList list = kelvaro::WordList::parse(std::span<const std::uint8_t>(data, size));
    // Every entry holds at least one byte of the input per character, and the
    // line breaks that separate the entries are bytes of the input too.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const std::u32string entry = list.entry(i);
        for (char32_t c : entry)
            if (c == U'\r' || c == U'\n')
                std::abort();
        if (kelvaro::u32ToUtf8(entry) != list.entryUtf8(i))
            std::abort();
        characters += entry.size();
    }
    if (characters + (list.count() > 0 ? list.count() - 1 : 0) > size)
        std::abort();
    if (!list.entry(list.count()).empty())
        std::abort();
    return 0;
}
