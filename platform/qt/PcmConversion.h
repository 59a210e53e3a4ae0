#pragma once

// Converts interleaved PCM samples between sample types, channel counts and
// rates, for sound devices that do not take a sound's own format. Rates change by
// linear interpolation; channels are duplicated from mono or averaged to mono.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelvaro {

enum class SampleKind { UInt8, Int16, Int32, Float };

struct PcmFormat {
    int sampleRate = 0;
    int channels = 0;
    SampleKind kind = SampleKind::UInt8;

    friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

std::size_t bytesPerSample(SampleKind kind);
std::size_t bytesPerFrame(const PcmFormat& format);

// The samples in the target format. A trailing partial frame is dropped; a format
// with no rate or no channels gives no samples.
std::vector<std::uint8_t> convertPcm(
    std::span<const std::uint8_t> samples, const PcmFormat& from, const PcmFormat& to);

} // namespace kelvaro
