/*
 * Decodes the whole image first, then undoes the delta coding in place, range by range.
 */
#include "resources/PackedResources.h"

#include "resources/LzmaDecoder.h"
#include "services/Exceptions.h"

namespace kelvaro {

void PackedResources::unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> image,
    std::span<const DeltaRange> deltaCoded)
{
    LzmaDecoder::decode(packed, image);
    for (const DeltaRange& range : deltaCoded) {
        // Subtracting, not adding offset and size, keeps a huge size from wrapping past the check.
        if (range.offset > image.size() || range.size > image.size() - range.offset)
            throw EReadError("A delta-coded range lies outside the packed resources");
        undoDelta(image.subspan(range.offset, range.size));
    }
}

void PackedResources::undoDelta(std::span<std::uint8_t> bytes)
{
    // bytes[i - 1] is already restored here: 10, 5, 251 becomes 10, 15, 10.
    for (std::size_t i = 1; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(bytes[i] + bytes[i - 1]);
}

} // namespace kelvaro
