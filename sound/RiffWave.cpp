/*
 * Checks a WAVE image held in memory and picks out its format, sample data and optional sample
 * count. parseRiffWave first settles how far the RIFF form reaches, then walks its chunks in order
 * and hands the format chunk to readFormat. Chunk lengths are checked before their bodies are
 * read, and anything inconsistent raises EInvalidWave. The format must come before the data, and
 * each of the two must appear exactly once.
 */
#include "sound/RiffWave.h"
#include "bytes/LittleEndian.h"

#include <string_view>

namespace kelvaro {

namespace {

// Four tag bytes and a four-byte length. The RIFF size field leaves out the same eight bytes.
constexpr std::size_t ChunkHeaderLength = 8;
constexpr std::size_t RiffHeaderLength = 12;
constexpr std::uint32_t ShortFormatLength = 16;
constexpr std::uint32_t LongFormatLength = 18;
constexpr std::uint32_t FactLength = 4;
constexpr std::uint16_t PcmFormatTag = 1;
// Where the fields sit in the format chunk's body.
constexpr std::size_t FormatTagOffset = 0;
constexpr std::size_t ChannelsOffset = 2;
constexpr std::size_t SampleRateOffset = 4;
constexpr std::size_t ByteRateOffset = 8;
constexpr std::size_t BlockAlignOffset = 12;
constexpr std::size_t BitsPerSampleOffset = 14;
constexpr std::uint16_t MaxBitsPerSample = 32;
// Bounds of what any sound service plays; beyond them the header is nonsense.
constexpr std::uint16_t MaxChannels = 8;
constexpr std::uint32_t MinSampleRate = 1000;
constexpr std::uint32_t MaxSampleRate = 384000;
constexpr std::uint64_t MicrosecondsPerSecond = 1000000;

// Does no bounds check of its own, and neither do read32 and hasTag; callers must have checked the
// length first.
std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return littleEndian::read16(bytes.data() + at);
}

std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return littleEndian::read32(bytes.data() + at);
}

// The match is exact, including case and trailing spaces, and the tag passed in must have four
// characters.
bool hasTag(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag)
{
    for (std::size_t i = 0; i < 4; ++i)
        if (bytes[at + i] != static_cast<std::uint8_t>(tag[i]))
            return false;
    return true;
}

// A chunk's tag for messages, with anything unprintable shown as '?'.
std::string printableTag(std::span<const std::uint8_t> bytes, std::size_t at)
{
    std::string tag;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto c = bytes[at + i];
        tag.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    }
    return tag;
}

WaveFormat readFormat(std::span<const std::uint8_t> chunk)
{
    if (chunk.size() < ShortFormatLength)
        throw EInvalidWave("the format chunk is too short");
    // A length of 17 is refused: the extra-size field takes two bytes after the first 16, so a
    // chunk holds either none of it or all of it.
    if (chunk.size() != ShortFormatLength && chunk.size() < LongFormatLength)
        throw EInvalidWave("the format chunk has a length of " + std::to_string(chunk.size()));
    if (chunk.size() >= LongFormatLength) {
        // The extra-size field counts the bytes after it; they must fit.
        const std::uint32_t extra = read16(chunk, ShortFormatLength);
        // A 40-byte chunk may declare up to 22 extra bytes, as 18 + 22 = 40. Declaring fewer is
        // accepted.
        if (LongFormatLength + extra > chunk.size())
            throw EInvalidWave("the format chunk's extra data runs past its end");
    }
    const std::uint16_t formatTag = read16(chunk, FormatTagOffset);
    if (formatTag != PcmFormatTag)
        throw EInvalidWave("format " + std::to_string(formatTag) + " is not PCM");
    WaveFormat format;
    format.channels = read16(chunk, ChannelsOffset);
    format.sampleRate = read32(chunk, SampleRateOffset);
    format.byteRate = read32(chunk, ByteRateOffset);
    format.blockAlign = read16(chunk, BlockAlignOffset);
    format.bitsPerSample = read16(chunk, BitsPerSampleOffset);

    if (format.channels == 0 || format.channels > MaxChannels)
        throw EInvalidWave(std::to_string(format.channels) + " channels");
    if (format.sampleRate < MinSampleRate || format.sampleRate > MaxSampleRate)
        throw EInvalidWave("a sample rate of " + std::to_string(format.sampleRate) + " Hz");
    // Leaves 8, 16, 24 and 32 bits, so a sample fills whole bytes and the division by 8 below is
    // exact.
    if (format.bitsPerSample == 0 || format.bitsPerSample % 8 != 0 || format.bitsPerSample > MaxBitsPerSample)
        throw EInvalidWave(std::to_string(format.bitsPerSample) + " bits per sample");
    if (format.byteRate == 0)
        throw EInvalidWave("a byte rate of 0");
    // One frame holds a sample for each channel: 16-bit stereo gives 2 * 2 = 4 bytes.
    const std::uint32_t frame = format.channels * (format.bitsPerSample / 8u);
    if (format.blockAlign != frame)
        throw EInvalidWave("a block align of " + std::to_string(format.blockAlign) + " for "
            + std::to_string(frame) + "-byte frames");
    // The rates must agree exactly: 44100 Hz with 4-byte frames requires 176400 bytes per second.
    // Code that uses byteRate for timing can therefore rely on it.
    if (static_cast<std::uint64_t>(format.sampleRate) * frame != format.byteRate)
        throw EInvalidWave("a byte rate of " + std::to_string(format.byteRate) + " that does not match "
            + std::to_string(format.sampleRate) + " Hz");
    return format;
}

} // namespace

std::uint64_t RiffWave::durationMicroseconds() const
{
    // A parsed wave has a byte rate above zero; the check avoids a division by zero for one that
    // was filled in another way.
    if (format.byteRate == 0)
        return 0;
    // Rounds up, so the duration is not shorter than the sound: one byte at 44100 bytes per second
    // takes 22.7 microseconds and counts as 23.
    return (static_cast<std::uint64_t>(data.size()) * MicrosecondsPerSecond + format.byteRate - 1)
        / format.byteRate;
}

RiffWave parseRiffWave(std::span<const std::uint8_t> image)
{
    if (image.size() < RiffHeaderLength)
        throw EInvalidWave("shorter than a RIFF header");
    if (!hasTag(image, 0, "RIFF"))
        throw EInvalidWave("no RIFF header");
    if (!hasTag(image, 8, "WAVE"))
        throw EInvalidWave("the RIFF form is not WAVE");
    // The sum is made in 64 bits, because a size field near the 32-bit maximum would otherwise
    // wrap to a small number and pass the next check.
    const std::uint64_t riffEnd = static_cast<std::uint64_t>(read32(image, 4)) + ChunkHeaderLength;
    if (riffEnd > image.size())
        throw EInvalidWave("the RIFF size runs past the end of the image");
    // The size must at least cover the "WAVE" tag: 4 gives an end of 12, which is the smallest
    // form accepted here.
    if (riffEnd < RiffHeaderLength)
        throw EInvalidWave("the RIFF size is too small");
    // Bytes after the RIFF form are not part of it and are not looked at.
    const auto form = image.first(static_cast<std::size_t>(riffEnd));

    RiffWave wave;
    bool haveFormat = false;
    bool haveData = false;
    std::size_t at = RiffHeaderLength;
    while (at < form.size()) {
        if (form.size() - at < ChunkHeaderLength)
            throw EInvalidWave("a chunk header is cut off");
        const std::size_t length = read32(form, at + 4);
        const std::size_t body = at + ChunkHeaderLength;
        // The header check above guarantees that body is within the form, so the subtraction
        // cannot wrap. Comparing this way also avoids adding an unchecked length to an offset.
        if (length > form.size() - body)
            throw EInvalidWave("the chunk \"" + printableTag(form, at) + "\" runs past the end of the image");
        const auto chunk = form.subspan(body, length);

        if (hasTag(form, at, "fmt ")) {
            if (haveFormat)
                throw EInvalidWave("a second format chunk");
            wave.format = readFormat(chunk);
            wave.formatChunkLength = static_cast<std::uint32_t>(length);
            haveFormat = true;
        } else if (hasTag(form, at, "data")) {
            // Insisting on this order means that the format has passed its checks before any data
            // is accepted.
            if (!haveFormat)
                throw EInvalidWave("the data chunk comes before the format chunk");
            if (haveData)
                throw EInvalidWave("a second data chunk");
            // The chunk covers the body alone, without the header or a pad byte.
            wave.data = chunk;
            haveData = true;
        } else if (hasTag(form, at, "fact")) {
            if (length < FactLength)
                throw EInvalidWave("the fact chunk is too short");
            // Unlike the format and data chunks, a repeated fact chunk is allowed and the last one
            // counts. Chunks with other tags pass the length check and are then skipped.
            wave.factSampleCount = read32(chunk, 0);
        }
        // Odd-sized chunks are followed by a pad byte. A writer that left out the
        // pad after the last chunk has still written a playable image.
        const std::size_t next = body + length + (length % 2);
        // A 5-byte body at offset 44 puts the next chunk at 44 + 5 + 1 = 50. If the form ends at
        // 49, the position is held at 49 and the loop stops.
        at = next < form.size() ? next : form.size();
    }
    // A form with no chunks skips the loop and is refused here. A data chunk of length 0 still
    // counts as present.
    if (!haveFormat)
        throw EInvalidWave("no format chunk");
    if (!haveData)
        throw EInvalidWave("no data chunk");
    return wave;
}

} // namespace kelvaro
