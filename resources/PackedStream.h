#pragma once

// One of the LZMA streams in which the page's module carries its resources:
// one or more stretches of the resource image (the resources at their places,
// as the native builds embed them), the sounds' stretches also delta-coded,
// since the differences of neighbouring samples compress far better than the
// samples. A stream of several stretches holds them one after the other, so
// that pieces of resources that are needed together (the pictures' headers)
// unpack together although other bytes lie between them in the image. The
// build's tools/web/pack-resources.mjs is the encoder; this is the only
// decoder.

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelvaro {

// Where in the image a run of a stream's bytes goes, and how many there are.
struct ImageStretch {
    std::size_t offset = 0;
    std::size_t size = 0;
};

struct PackedStream {
    std::span<const std::uint8_t> packed;
    // In the order the stream holds them; their sizes add up to the stream's.
    std::span<const ImageStretch> stretches;
    // The stream holds the first byte as it is and each other one as itself
    // minus the one before, modulo 256 (across the stretches' joins too).
    bool deltaCoded = false;

    // Decodes the stream into its stretches of `image`. Throws EReadError when
    // a stretch lies outside the image or the stream is corrupt or of another
    // length than the stretches together.
    void unpackInto(std::span<std::uint8_t> image) const;

    // Replaces each byte of `bytes` after the first by the running sum.
    static void undoDelta(std::span<std::uint8_t> bytes);
};

} // namespace kelvaro
