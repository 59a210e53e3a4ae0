#pragma once

// A decoder of LZMA streams in the ".lzma" container that `xz --format=lzma`
// writes: a 13-byte header (the literal and position parameters, the
// dictionary size and the decoded size, or all ones when the stream ends in a
// marker instead) followed by the range-coded data. The page packs its
// pictures and sounds this way, because LZMA's long matches shrink the wide
// pictures to less than half of what gzip makes of them.
//
// The whole output is the dictionary: the caller gives a buffer of the exact
// decoded size, so nothing is allocated from what the stream says, and a
// distance that reaches before the buffer's start is an error like any other.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelvaro {

class LzmaDecoder {
public:
    // The chance that the next bit is 0, in 1/2048.
    using Probability = std::uint16_t;

    // Decodes `stream` into `out`, which must be exactly as long as the decoded
    // data. Throws EReadError when the stream is truncated or corrupt (its range
    // coder does not end at zero), when other bytes follow its end, when its
    // header is not one of LZMA's, or when it decodes to another length.
    static void decode(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out);

private:
    // A length: a choice between 8 short, 8 middle and 256 long lengths, the
    // first two kinds with a tree of their own for each position state.
    struct LengthModel {
        Probability choice = 1024;
        Probability choice2 = 1024;
        std::array<std::array<Probability, 8>, 16> low {};
        std::array<std::array<Probability, 8>, 16> mid {};
        std::array<Probability, 256> high {};
    };

    LzmaDecoder(std::span<const std::uint8_t> data, std::span<std::uint8_t> out, unsigned properties);
    void run(bool endsInMarker);
    // One literal, match or repeat; false once the stream has ended. A call of
    // its own, not inlined into run(): a browser compiles the module quickly
    // first and better only for the calls after a function has run a while, so
    // one call decoding the whole stream would run the quick code throughout.
    [[gnu::noinline]] bool packet(bool endsInMarker);

    // The range decoder.
    std::uint8_t nextInput();
    void normalise();
    unsigned bit(Probability& probability);
    unsigned directBits(unsigned count);
    unsigned tree(Probability* probabilities, unsigned bits);
    unsigned reverseTree(Probability* probabilities, unsigned bits);

    unsigned length(LengthModel& model, unsigned positionState);
    // A match's distance less one; all ones is the end marker.
    std::uint32_t distance(unsigned length);
    void literal();
    void copyMatch(std::uint32_t distance, unsigned length);

    std::span<const std::uint8_t> m_input;
    std::size_t m_inputAt = 0;
    std::uint32_t m_range = 0xFFFFFFFFu;
    std::uint32_t m_code = 0;

    std::span<std::uint8_t> m_out;
    // Bytes decoded so far: m_out[0, m_at) are final.
    std::size_t m_at = 0;

    // The literal context bits, literal position bits (together at most 4, as
    // xz writes them, which bounds the literal models) and position bits (0 to
    // 4), from the header's first byte.
    unsigned m_literalContextBits = 0;
    unsigned m_literalPositionBits = 0;
    unsigned m_positionBits = 0;

    // 0 to 11: what the last few packets were (literals, matches, repeats).
    unsigned m_state = 0;
    // The four most recent distances, each less one.
    std::array<std::uint32_t, 4> m_reps {};

    std::array<Probability, 12 * 16> m_isMatch {};
    std::array<Probability, 12> m_isRep {};
    std::array<Probability, 12> m_isRepG0 {};
    std::array<Probability, 12> m_isRepG1 {};
    std::array<Probability, 12> m_isRepG2 {};
    std::array<Probability, 12 * 16> m_isRep0Long {};
    // 0x300 for each literal context: at most 0x300 << 4.
    std::vector<Probability> m_literals;
    std::array<std::array<Probability, 64>, 4> m_slots {};
    // The reverse trees of the distances of slots 4 to 13, side by side.
    std::array<Probability, 115> m_special {};
    std::array<Probability, 16> m_align {};
    LengthModel m_matchLength;
    LengthModel m_repLength;
};

} // namespace kelvaro
