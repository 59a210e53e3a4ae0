#pragma once

// One of the LZMA streams in which the page's module carries its resources:
// a stretch of the resource image (the resources at their places, as the
// native builds embed them), the sounds' stretches also delta-coded, since the
// differences of neighbouring samples compress far better than the samples.
// The build's tools/web/pack-resources.mjs is the encoder; this is the only
// decoder.

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelvaro {

struct PackedStream {
    std::span<const std::uint8_t> packed;
    // Where in the image the stream's bytes go, and how many there are.
    std::size_t offset = 0;
    std::size_t size = 0;
    // The stream holds the first byte as it is and each other one as itself
    // minus the one before, modulo 256.
    bool deltaCoded = false;

    // Decodes the stream into its stretch of `image`. Throws EReadError when
    // the stretch lies outside the image or the stream is corrupt or of
    // another length.
    void unpackInto(std::span<std::uint8_t> image) const;

    // Replaces each byte of `bytes` after the first by the running sum.
    static void undoDelta(std::span<std::uint8_t> bytes);
};

} // namespace kelvaro
