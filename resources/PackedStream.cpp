#include "resources/PackedStream.h"

#include <algorithm>
#include <vector>

#include "resources/LzmaDecoder.h"
#include "services/Exceptions.h"

namespace kelvaro {

void PackedStream::unpackInto(std::span<std::uint8_t> image) const
{
    std::size_t total = 0;
    for (const ImageStretch& stretch : stretches) {
        if (stretch.offset > image.size() || stretch.size > image.size() - stretch.offset)
            throw EReadError("A packed stream of resources lies outside their image");
        // The stretches of a stream never overlap, so together they are no
        // larger than the image: that bounds the room decoded into.
        if (stretch.size > image.size() - total)
            throw EReadError("A packed stream of resources is larger than their image");
        total += stretch.size;
    }
    if (stretches.size() == 1) {
        // One stretch is decoded in place, without a copy.
        const std::span<std::uint8_t> stretch = image.subspan(stretches[0].offset, stretches[0].size);
        LzmaDecoder::decode(packed, stretch);
        if (deltaCoded)
            undoDelta(stretch);
        return;
    }
    std::vector<std::uint8_t> bytes(total);
    LzmaDecoder::decode(packed, bytes);
    if (deltaCoded)
        undoDelta(bytes);
    auto from = bytes.begin();
    for (const ImageStretch& stretch : stretches) {
        const auto size = static_cast<std::ptrdiff_t>(stretch.size);
        std::copy(from, from + size, image.begin() + static_cast<std::ptrdiff_t>(stretch.offset));
        from += size;
    }
}

void PackedStream::undoDelta(std::span<std::uint8_t> bytes)
{
    for (std::size_t i = 1; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(bytes[i] + bytes[i - 1]);
}

} // namespace kelvaro
