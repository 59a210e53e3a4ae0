// Feeds arbitrary bytes to the LZMA decoder: the first two bytes are the size
// of the buffer to decode into (little-endian), the rest is the stream. A
// stream must end in an EReadError or fill the buffer, and never read or
// write outside what it was given (the sanitizers watch that).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "resources/LzmaDecoder.h"
#include "services/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t outSize = data[0] | (std::size_t { data[1] } << 8);
    std::vector<std::uint8_t> out(outSize);
    try {
        kelvaro::LzmaDecoder::decode(std::span<const std::uint8_t>(data + 2, size - 2), out);
    } catch (const kelvaro::EReadError&) {
    }
    return 0;
}
