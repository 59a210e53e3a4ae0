#pragma once

// The page's resources as its module carries them: one LZMA stream of the
// whole resource image (every resource at its place, as the native builds
// embed them), in which the sounds are also delta-coded, since the difference
// of neighbouring samples compresses far better than the samples. The build's
// tools/web/pack-resources.mjs is the encoder; this is the only decoder.

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelvaro {

class PackedResources {
public:
    // A stretch of the image held as the differences of its bytes: the first
    // byte as it is, each other one as itself minus the one before, modulo 256.
    struct DeltaRange {
        std::size_t offset = 0;
        std::size_t size = 0;
    };

    // Decodes `packed` into `image`, which must be exactly the image's size,
    // and undoes the delta coding of each range. Throws EReadError when the
    // stream is corrupt or a range lies outside the image.
    static void unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> image,
        std::span<const DeltaRange> deltaCoded);

    // Replaces each byte of `bytes` after the first by the running sum.
    static void undoDelta(std::span<std::uint8_t> bytes);
};

} // namespace kelvaro
