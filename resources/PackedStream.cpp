#include "resources/PackedStream.h"

#include "resources/LzmaDecoder.h"
#include "services/Exceptions.h"

namespace kelvaro {

void PackedStream::unpackInto(std::span<std::uint8_t> image) const
{
    if (offset > image.size() || size > image.size() - offset)
        throw EReadError("A packed stream of resources lies outside their image");
    const std::span<std::uint8_t> stretch = image.subspan(offset, size);
    LzmaDecoder::decode(packed, stretch);
    if (deltaCoded)
        undoDelta(stretch);
}

void PackedStream::undoDelta(std::span<std::uint8_t> bytes)
{
    for (std::size_t i = 1; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(bytes[i] + bytes[i - 1]);
}

} // namespace kelvaro
