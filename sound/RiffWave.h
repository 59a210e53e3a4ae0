#pragma once

// Reader for RIFF WAVE images held in memory: the "RIFF" header with the form
// type "WAVE", then chunks, of which it needs "fmt " and "data" and passes over
// every other one ("fact", "LIST", ...), pad bytes included. It reads PCM only,
// the one encoding the game's sounds use.
//
// The image is outside data: every size in it is checked against the bytes that
// are really there, and a damaged image raises EInvalidWave instead of being
// read beyond its end.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "services/Exceptions.h"

namespace kelvaro {

class EInvalidWave : public EReadError {
public:
    explicit EInvalidWave(const std::string& reason)
        : EReadError("Damaged WAVE image: " + reason)
    {
    }
};

struct WaveFormat {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    // Bytes per second: sampleRate * blockAlign.
    std::uint32_t byteRate = 0;
    // Bytes per sample frame: channels * bitsPerSample / 8.
    std::uint16_t blockAlign = 0;
};

struct RiffWave {
    WaveFormat format;
    // The length of the "fmt " chunk: 16, or 18 and more with the extra-size field.
    std::uint32_t formatChunkLength = 0;
    // The PCM data, a view into the parsed image.
    std::span<const std::uint8_t> data;
    // The sample count of the "fact" chunk, when there is one.
    std::optional<std::uint32_t> factSampleCount;

    // How long the data plays: its bytes over the byte rate, in microseconds,
    // rounded up.
    std::uint64_t durationMicroseconds() const;
};

// Parses the image; raises EInvalidWave when it is damaged or not PCM.
RiffWave parseRiffWave(std::span<const std::uint8_t> image);

} // namespace kelvaro
